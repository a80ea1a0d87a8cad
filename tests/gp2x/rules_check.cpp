// The rules' exhaustive comparison for the console build: every board of three values, every mark, against the straightforward reference, with no test framework.
#include <stdio.h>
#include <string.h>

#include "board.h"
#include "opponent.h"
#include "rules_reference.h"

// Built by the console toolchain and run on an emulated ARMv4T core, so that
// the compiler, the old-ABI libgcc helpers and uClibc-ng are what is checked,
// not only the rules. C headers and no C++ runtime, as in the game.

namespace {

const int BOARD_COUNT = 19683; // 3 to the 9th
const int MARKS[] = {MARK_PLAYER, MARK_COMPUTER, 3}; // 3 belongs to neither side
const int MARK_COUNT = sizeof MARKS / sizeof MARKS[0];
const int MISMATCHES_SHOWN = 10;

int mismatches = 0;

void boardNumber(int n, int* cells)
{
    for (int i = 0; i < 9; i++) {
        cells[i] = n % 3;
        n /= 3;
    }
}

void mismatch(int n, int mark, const char* what, int got, int expected)
{
    mismatches++;
    if (mismatches <= MISMATCHES_SHOWN)
        printf("MISMATCH board %d mark %d: %s gave %d, the reference %d\n", n, mark, what, got, expected);
}

void unchanged(int n, int mark, const char* who, const int* cells, const int* original)
{
    if (memcmp(cells, original, 9 * sizeof(int)) != 0) {
        mismatches++;
        if (mismatches <= MISMATCHES_SHOWN)
            printf("MISMATCH board %d mark %d: %s changed the board\n", n, mark, who);
    }
}

} // namespace

int main()
{
    int pairs = 0;
    int wins = 0;
    for (int n = 0; n < BOARD_COUNT && mismatches < MISMATCHES_SHOWN; n++) {
        int original[9];
        boardNumber(n, original);
        for (int m = 0; m < MARK_COUNT; m++) {
            int mark = MARKS[m];
            int cells[9];
            int reference[9];
            memcpy(cells, original, sizeof cells);
            memcpy(reference, original, sizeof reference);

            int line = hasLine(mark, cells);
            int expectedLine = referenceHasLine(mark, reference);
            if (line != expectedLine)
                mismatch(n, mark, "hasLine", line, expectedLine);

            int score = scorePosition(mark, cells);
            int expectedScore = referenceScore(mark, reference);
            if (score != expectedScore)
                mismatch(n, mark, "scorePosition", score, expectedScore);
            if (score != 0 && score != WIN_SCORE)
                mismatch(n, mark, "scorePosition (0 or WIN_SCORE)", score, WIN_SCORE);
            unchanged(n, mark, "scorePosition", cells, original);

            int move = chooseMove(mark, cells);
            int expectedMove = referenceChoose(mark, reference);
            if (move != expectedMove)
                mismatch(n, mark, "chooseMove", move, expectedMove);
            unchanged(n, mark, "chooseMove", cells, original);
            unchanged(n, mark, "the reference", reference, original);

            wins += score == WIN_SCORE;
            pairs++;
        }
    }
    // A comparison that never met a winning position would prove little.
    if (mismatches == 0 && (pairs != BOARD_COUNT * MARK_COUNT || wins == 0)) {
        printf("MISMATCH the comparison covered %d board/mark pairs (%d wins), not all %d\n", pairs, wins,
               BOARD_COUNT * MARK_COUNT);
        mismatches++;
    }
    if (mismatches != 0) {
        printf("rules_check: FAILED, %d mismatches (boards stop after %d)\n", mismatches, MISMATCHES_SHOWN);
        printf("rules_check: %d passed, 1 failed\n", 0);
        return 1;
    }
    printf("rules_check: all %d boards, marks 1, 2 and 3 (%d pairs, %d with a win) agree with the reference\n",
           BOARD_COUNT, pairs, wins);
    printf("rules_check: 1 passed, 0 failed\n");
    return 0;
}

// The straightforward search, trial marks in the nine-int board and a line test after each: the yardstick for the fast one.
#include "reference_search.h"

#include "board.h"
#include "opponent.h"

namespace {

int opponentOf(int mark)
{
    return mark == MARK_PLAYER ? MARK_COMPUTER : MARK_PLAYER;
}

} // namespace

int straightforwardScore(int mark, int* board)
{
    // Starting at 0 keeps the result from ever being negative; a full board also gives 0.
    int best = 0;
    for (int i = 0; i < 9; i++) {
        if (board[i] != MARK_EMPTY)
            continue;
        board[i] = mark;
        int score = hasLine(mark, board) ? WIN_SCORE : -(straightforwardScore(opponentOf(mark), board) / 2);
        // Undone before the next trial, since the whole recursion shares this one array and the
        // caller gets it back unchanged.
        board[i] = MARK_EMPTY;
        if (score > best)
            best = score;
    }
    return best;
}

int straightforwardChoose(int mark, int* board)
{
    int best = -WIN_SCORE;
    int chosen = -1;
    for (int i = 0; i < 9; i++) {
        if (board[i] != MARK_EMPTY)
            continue;
        board[i] = mark;
        int score = hasLine(mark, board) ? WIN_SCORE : -straightforwardScore(opponentOf(mark), board);
        board[i] = MARK_EMPTY;
        // Strictly greater, so among equal scores the lowest index stays.
        if (score > best) {
            best = score;
            chosen = i;
        } else if (chosen == -1) {
            // The first free cell is kept even at exactly -WIN_SCORE, when the opponent can answer
            // with a line, so -4 is left for a full board.
            chosen = i;
        }
    }
    return chosen == -1 ? -4 : chosen;
}

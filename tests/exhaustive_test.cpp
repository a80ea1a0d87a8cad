// Holds the line test and the search against a plain recursive reference, over every board of three values.
#include <gtest/gtest.h>

#include <array>

#include "board.h"
#include "opponent.h"

namespace {

using Cells = std::array<int, 9>;

// The reference is the rules written down as directly as possible: trial marks
// in the nine-int board, the eight lines listed by hand, nothing clever.
const int LINES[8][3] = {
    {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6},
};

int referenceHasLine(int mark, const int* board)
{
    for (const auto& line : LINES)
        if (board[line[0]] == mark && board[line[1]] == mark && board[line[2]] == mark)
            return 1;
    return 0;
}

int referenceOpponent(int mark)
{
    return mark == 1 ? 2 : 1;
}

int referenceScore(int mark, int* board)
{
    int best = 0;
    for (int i = 0; i < 9; i++) {
        if (board[i] != 0)
            continue;
        board[i] = mark;
        int score = referenceHasLine(mark, board) ? 125 : -(referenceScore(referenceOpponent(mark), board) / 2);
        board[i] = 0;
        if (score > best)
            best = score;
    }
    return best;
}

int referenceChoose(int mark, int* board)
{
    int best = -125;
    int chosen = -1;
    for (int i = 0; i < 9; i++) {
        if (board[i] != 0)
            continue;
        board[i] = mark;
        int score = referenceHasLine(mark, board) ? 125 : -referenceScore(referenceOpponent(mark), board);
        board[i] = 0;
        if (score > best || chosen == -1) {
            if (score > best)
                best = score;
            chosen = i;
        }
    }
    return chosen == -1 ? -4 : chosen;
}

Cells boardNumber(int n)
{
    Cells cells{};
    for (int i = 0; i < 9; i++) {
        cells[i] = n % 3;
        n /= 3;
    }
    return cells;
}

TEST(Exhaustive, EveryBoardEveryMarkAgreesWithTheReference)
{
    int wins = 0;
    for (int n = 0; n < 19683; n++) {
        const Cells original = boardNumber(n);
        // 3 belongs to neither side: its opponent is the player, as for any
        // mark but the player's own.
        for (int mark : {MARK_PLAYER, MARK_COMPUTER, 3}) {
            Cells reference = original;
            Cells cells = original;
            ASSERT_EQ(hasLine(mark, cells.data()), referenceHasLine(mark, reference.data())) << "board " << n;

            int expectedScore = referenceScore(mark, reference.data());
            int score = scorePosition(mark, cells.data());
            ASSERT_EQ(score, expectedScore) << "board " << n << " mark " << mark;
            ASSERT_TRUE(score == 0 || score == WIN_SCORE) << "board " << n;
            ASSERT_EQ(cells, original) << "scorePosition changed board " << n;

            int expectedMove = referenceChoose(mark, reference.data());
            ASSERT_EQ(chooseMove(mark, cells.data()), expectedMove) << "board " << n << " mark " << mark;
            ASSERT_EQ(cells, original) << "chooseMove changed board " << n;
            ASSERT_EQ(reference, original) << "the reference changed board " << n;
            wins += score == WIN_SCORE;
        }
    }
    EXPECT_GT(wins, 0);
}

} // namespace

// Holds the line test and the search against a plain recursive reference, over every board of three values.
#include <gtest/gtest.h>

#include <array>

#include "board.h"
#include "opponent.h"
#include "rules_reference.h"

namespace {

using Cells = std::array<int, 9>;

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

// Tests of the computer's choice of move on the positions that decide how it plays.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "board.h"
#include "opponent.h"

namespace {

using Cells = std::array<int, 9>;

TEST(Opponent, FirstReplyToEveryOpeningMark)
{
    // Every first X is answered in the top-left cell, except an X already there,
    // which is answered just below it.
    for (int first = 0; first < 9; first++) {
        Board board;
        clearBoard(board, MARK_EMPTY);
        board[first] = MARK_PLAYER;
        EXPECT_EQ(chooseMove(MARK_COMPUTER, board), first == 0 ? 1 : 0) << "X at " << first;
    }
}

struct PositionCase {
    const char* what;
    Cells cells;
    int expected;
};

class ChooseMove : public testing::TestWithParam<PositionCase> {};

TEST_P(ChooseMove, ForTheComputer)
{
    const PositionCase& c = GetParam();
    Cells cells = c.cells;
    EXPECT_EQ(chooseMove(MARK_COMPUTER, cells.data()), c.expected) << c.what;
    EXPECT_EQ(cells, c.cells) << "the board must be left as it was";
}

INSTANTIATE_TEST_SUITE_P(Positions, ChooseMove, testing::Values(
    // X on 0 and 1 threatens 2, O on 3 and 4 can finish at 5: winning beats blocking.
    PositionCase{"own line before a block", {1, 1, 0, 2, 2, 0, 1, 0, 0}, 5},
    // X on 0 and 3 threaten 6 (the top row); O has no line to finish.
    PositionCase{"blocks the one threat", {1, 0, 0, 1, 2, 0, 0, 0, 0}, 6},
    // Two O lines open (at 2 and at 6): the lower index is taken.
    PositionCase{"lowest of two own lines", {2, 2, 0, 2, 1, 1, 0, 1, 1}, 2},
    // X threatens 6 and 8 at once; nothing helps, so the lowest empty cell.
    PositionCase{"two threats: lowest empty cell", {1, 2, 1, 2, 1, 0, 0, 0, 0}, 5},
    PositionCase{"full board: no move", {1, 2, 1, 2, 1, 1, 2, 1, 2}, -4},
    PositionCase{"only one cell left", {1, 2, 1, 2, 2, 1, 1, 1, 0}, 8}));

struct GameCase {
    const char* what;
    std::vector<int> playerMoves;
    std::vector<int> computerReplies; // -4 where the board is full
    int playerLine;                   // hasLine(MARK_PLAYER) at the end
};

class WholeGame : public testing::TestWithParam<GameCase> {};

TEST_P(WholeGame, ComputerAnswersEveryMark)
{
    const GameCase& g = GetParam();
    Board board;
    clearBoard(board, MARK_EMPTY);
    size_t replies = 0;
    for (int move : g.playerMoves) {
        ASSERT_EQ(placeMark(board, move / 3, move % 3, MARK_PLAYER), 1) << "player at " << move;
        if (hasLine(MARK_PLAYER, board))
            break;
        ASSERT_LT(replies, g.computerReplies.size());
        int reply = chooseMove(MARK_COMPUTER, board);
        EXPECT_EQ(reply, g.computerReplies[replies]) << g.what << ", reply " << replies;
        replies++;
        if (reply >= 0)
            placeMark(board, reply / 3, reply % 3, MARK_COMPUTER);
    }
    EXPECT_EQ(replies, g.computerReplies.size()) << g.what;
    EXPECT_EQ(hasLine(MARK_PLAYER, board), g.playerLine) << g.what;
    EXPECT_EQ(hasLine(MARK_COMPUTER, board), 0) << g.what;
}

INSTANTIATE_TEST_SUITE_P(Games, WholeGame, testing::Values(
    GameCase{"fork beats the computer", {0, 2, 4, 6}, {1, 3, 5}, 1},
    GameCase{"board filled without a line", {0, 2, 5, 4, 7}, {1, 3, 8, 6, -4}, 0}));

TEST(Opponent, ComputerTakesItsWinningLine)
{
    // Starting from the centre, the player walks into a computer line.
    Board board;
    clearBoard(board, MARK_EMPTY);
    board[4] = MARK_PLAYER;
    EXPECT_EQ(chooseMove(MARK_COMPUTER, board), 0);
    board[0] = MARK_COMPUTER;
    board[8] = MARK_PLAYER; // the computer now has no threat of its own to block
    int reply = chooseMove(MARK_COMPUTER, board);
    EXPECT_EQ(reply, 1);
    board[reply] = MARK_COMPUTER; // O on 0 and 1 threatens 2
    board[7] = MARK_PLAYER;       // X ignores it
    EXPECT_EQ(chooseMove(MARK_COMPUTER, board), 2);
}

TEST(Opponent, ScorePositionIsWinScoreOnlyWithAnImmediateLine)
{
    const struct {
        Cells cells;
        int mark;
        int expected;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, MARK_PLAYER, 0},
        {{1, 1, 0, 2, 2, 0, 0, 0, 0}, MARK_PLAYER, WIN_SCORE},
        {{1, 1, 0, 2, 2, 0, 0, 0, 0}, MARK_COMPUTER, WIN_SCORE},
        {{1, 1, 2, 0, 2, 0, 0, 0, 0}, MARK_PLAYER, 0},
        {{1, 2, 1, 2, 1, 1, 2, 1, 2}, MARK_PLAYER, 0},
        {{1, 2, 1, 2, 1, 1, 2, 1, 2}, MARK_COMPUTER, 0},
    };
    for (const auto& c : cases) {
        Cells cells = c.cells;
        EXPECT_EQ(scorePosition(c.mark, cells.data()), c.expected);
        EXPECT_EQ(cells, c.cells);
    }
}

} // namespace

// Tests of the board: storage order, placing marks, and the line test.
#include <gtest/gtest.h>

#include <array>

#include "board.h"

namespace {

using Cells = std::array<int, 9>;

// The board starts full of both marks, so a cell that clearing skipped would show. The second fill
// uses a mark other than empty, which proves that the value passed in is written, not a fixed one.
TEST(Board, ClearBoardFillsEveryCell)
{
    Board board = {1, 2, 1, 2, 1, 1, 2, 1, 2};
    clearBoard(board, MARK_EMPTY);
    for (int cell : board)
        EXPECT_EQ(cell, MARK_EMPTY);
    clearBoard(board, MARK_COMPUTER);
    for (int cell : board)
        EXPECT_EQ(cell, MARK_COMPUTER);
}

TEST(Board, FreshBoardHasNoLineForEitherSide)
{
    Board board;
    // Clearing comes first so that the result rests on clearBoard and not on whatever a new Board
    // holds.
    clearBoard(board, MARK_EMPTY);
    EXPECT_EQ(hasLine(MARK_PLAYER, board), 0);
    EXPECT_EQ(hasLine(MARK_COMPUTER, board), 0);
}

// The expected index is written out instead of computed, so the test doesn't repeat the formula it
// checks: column 2, row 1 must land in cell 2 * 3 + 1 = 7.
struct PlaceCase {
    int column;
    int row;
    int index;
};

class PlaceMarkIndex : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceMarkIndex, WritesColumnTimesThreePlusRow)
{
    const PlaceCase& c = GetParam();
    Board board;
    clearBoard(board, MARK_EMPTY);
    ASSERT_EQ(placeMark(board, c.column, c.row, MARK_PLAYER), 1);
    // All nine cells are compared, so a mark written to a second cell fails too.
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(board[i], i == c.index ? MARK_PLAYER : MARK_EMPTY) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(EveryCell, PlaceMarkIndex,
    testing::Values(PlaceCase{0, 0, 0}, PlaceCase{0, 1, 1}, PlaceCase{0, 2, 2},
                    PlaceCase{1, 0, 3}, PlaceCase{1, 1, 4}, PlaceCase{1, 2, 5},
                    PlaceCase{2, 0, 6}, PlaceCase{2, 1, 7}, PlaceCase{2, 2, 8}));

TEST(Board, PlaceMarkOnOccupiedCellFailsAndKeepsTheMark)
{
    for (int first : {MARK_PLAYER, MARK_COMPUTER}) {
        // The pairs include the same mark twice: a side can't place again even on its own cell.
        for (int second : {MARK_PLAYER, MARK_COMPUTER}) {
            Board board;
            clearBoard(board, MARK_EMPTY);
            ASSERT_EQ(placeMark(board, 1, 2, first), 1);
            EXPECT_EQ(placeMark(board, 1, 2, second), 0);
            for (int i = 0; i < 9; i++)
                EXPECT_EQ(board[i], i == 5 ? first : MARK_EMPTY) << "cell " << i;
        }
    }
}

TEST(Board, EveryLineIsFoundForTheMarkThatFillsIt)
{
    // With column * 3 + row as the index, a column is three neighbouring cells and a row steps by
    // 3.
    const int lines[8][3] = {
        {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, // columns
        {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, // rows
        {0, 4, 8}, {2, 4, 6},            // diagonals
    };
    for (const auto& line : lines) {
        for (int mark : {MARK_PLAYER, MARK_COMPUTER}) {
            int other = mark == MARK_PLAYER ? MARK_COMPUTER : MARK_PLAYER;
            Board board;
            clearBoard(board, MARK_EMPTY);
            for (int cell : line)
                board[cell] = mark;
            EXPECT_EQ(hasLine(mark, board), 1) << line[0] << line[1] << line[2];
            EXPECT_EQ(hasLine(other, board), 0) << line[0] << line[1] << line[2];
            // Two of three is not a line, whichever cell is missing.
            for (int missing : line) {
                // The gap is filled with the other side's mark, so for 0, 4, 8 with 4 missing the
                // cells hold mark, other, mark.
                board[missing] = other;
                EXPECT_EQ(hasLine(mark, board), 0) << "missing " << missing;
                // Put back before the next round, so that exactly one cell of the line is wrong
                // each time.
                board[missing] = mark;
            }
        }
    }
}

TEST(Board, BoardsWithoutAnyCompleteLine)
{
    const Cells boards[] = {
        {1, 2, 1, 2, 1, 1, 2, 1, 2}, // full, nobody won
        {2, 1, 2, 1, 2, 2, 1, 2, 1}, // the same with the sides swapped
        {1, 1, 0, 1, 1, 0, 0, 0, 0}, // a square of four
        {1, 0, 1, 0, 0, 0, 1, 0, 1}, // the corners
        {0, 1, 0, 1, 0, 1, 0, 1, 0}, // the edges
    };
    for (const Cells& cells : boards) {
        EXPECT_EQ(hasLine(MARK_PLAYER, cells.data()), 0);
        EXPECT_EQ(hasLine(MARK_COMPUTER, cells.data()), 0);
    }
}

TEST(Board, ClearAfterAGameRestoresTheFreshBoard)
{
    Board board;
    clearBoard(board, MARK_EMPTY);
    placeMark(board, 0, 0, MARK_PLAYER);
    placeMark(board, 1, 1, MARK_COMPUTER);
    placeMark(board, 2, 2, MARK_PLAYER);
    clearBoard(board, MARK_EMPTY);
    // A mark left behind would make placeMark return 0 for its cell. Placing must also go on
    // succeeding after the first column is complete, since only the cell's own state counts.
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            EXPECT_EQ(placeMark(board, column, row, MARK_COMPUTER), 1);
}

} // namespace

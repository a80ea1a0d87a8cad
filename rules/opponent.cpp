// The computer's choice of move: an exhaustive, unpruned search of the game tree.
#include "opponent.h"

#include "board.h"

// The search works on two 9-bit masks (bit i = cell i) rather than on the
// board itself: a trial mark is then one OR and a line test one table lookup,
// which keeps the costliest reply inside one frame on the handheld. The walk is
// the same as on the board: every empty cell in index order, a branch stopped
// only where a line is completed, no depth limit and nothing remembered.

namespace {

constexpr unsigned LINE_MASKS[8] = {
    0007, 0070, 0700,       // columns {0,1,2} {3,4,5} {6,7,8}
    0111, 0222, 0444,       // rows {0,3,6} {1,4,7} {2,5,8}
    0421, 0124,             // diagonals {0,4,8} {2,4,6}
};

struct LineTable {
    unsigned char complete[512];
};

constexpr LineTable makeLineTable()
{
    LineTable table{};
    for (unsigned cells = 0; cells < 512; cells++)
        for (unsigned line : LINE_MASKS)
            if ((cells & line) == line)
                table.complete[cells] = 1;
    return table;
}

constexpr LineTable LINES = makeLineTable();

int opponentOf(int mark)
{
    return mark == MARK_PLAYER ? MARK_COMPUTER : MARK_PLAYER;
}

unsigned cellsHolding(const int* board, int value)
{
    unsigned cells = 0;
    for (int i = 0; i < 9; i++)
        if (board[i] == value)
            cells |= 1u << i;
    return cells;
}

// The last two plies are written out rather than recursed into, so that the
// many small positions near the end of the game cost no calls; every position
// is still tested exactly as in the general case.

// Value of a position with at most one empty cell, for the side owning
// `mover`: its only move either completes a line or fills the board, and a full
// board is worth 0.
int oneLeftValue(unsigned mover, unsigned empty)
{
    return empty != 0 && LINES.complete[mover | empty] ? WIN_SCORE : 0;
}

int moveScore(unsigned mover, unsigned waiting, unsigned cell, unsigned otherCell)
{
    return LINES.complete[mover | cell] ? WIN_SCORE : -(oneLeftValue(waiting, otherCell) / 2);
}

// Value of a position with exactly two empty cells.
int twoLeftValue(unsigned mover, unsigned waiting, unsigned empty)
{
    unsigned first = empty & (0u - empty);
    unsigned second = empty ^ first;
    int best = 0;
    int score = moveScore(mover, waiting, first, second);
    if (score > best)
        best = score;
    score = moveScore(mover, waiting, second, first);
    if (score > best)
        best = score;
    return best;
}

// Value for the side owning `mover`, about to move, with `waiting` the other
// side's cells and `empty` the EMPTY_COUNT free ones. The count is a template
// argument so that each depth is its own function and the tests on it vanish.
template <int EMPTY_COUNT>
int search(unsigned mover, unsigned waiting, unsigned empty)
{
    int best = 0;
    for (unsigned rest = empty; rest != 0; rest &= rest - 1) {
        unsigned cell = rest & (0u - rest);
        unsigned taken = mover | cell;
        unsigned left = empty ^ cell;
        int score;
        if (LINES.complete[taken])
            score = WIN_SCORE;
        else if constexpr (EMPTY_COUNT <= 2)
            score = -(oneLeftValue(waiting, left) / 2);
        else if constexpr (EMPTY_COUNT == 3)
            score = -(twoLeftValue(waiting, taken, left) / 2);
        else
            score = -(search<EMPTY_COUNT - 1>(waiting, taken, left) / 2);
        if (score > best)
            best = score;
    }
    return best;
}

int searchAnyCount(unsigned mover, unsigned waiting, unsigned empty)
{
    int count = 0;
    for (unsigned cells = empty; cells != 0; cells &= cells - 1)
        count++;
    switch (count) {
    case 0:
        return 0;
    case 1:
        return oneLeftValue(mover, empty);
    case 2:
        return twoLeftValue(mover, waiting, empty);
    case 3:
        return search<3>(mover, waiting, empty);
    case 4:
        return search<4>(mover, waiting, empty);
    case 5:
        return search<5>(mover, waiting, empty);
    case 6:
        return search<6>(mover, waiting, empty);
    case 7:
        return search<7>(mover, waiting, empty);
    case 8:
        return search<8>(mover, waiting, empty);
    default:
        return search<9>(mover, waiting, empty);
    }
}

// Value for the side to move after `mark` has taken `cell`. After the first
// mark the sides alternate between the two players' marks, so a mark that
// belongs to neither side only ever fills the one cell it took.
int valueAfter(int mark, const int* board, unsigned cell)
{
    int next = opponentOf(mark);
    int afterNext = opponentOf(next);
    unsigned waiting = cellsHolding(board, afterNext);
    if (afterNext == mark)
        waiting |= cell;
    unsigned empty = cellsHolding(board, MARK_EMPTY) & ~cell;
    return searchAnyCount(cellsHolding(board, next), waiting, empty);
}

} // namespace

int scorePosition(int mark, int* board)
{
    unsigned own = cellsHolding(board, mark);
    int best = 0;
    for (int i = 0; i < 9; i++) {
        if (board[i] != MARK_EMPTY)
            continue;
        unsigned cell = 1u << i;
        int score = LINES.complete[own | cell] ? WIN_SCORE : -(valueAfter(mark, board, cell) / 2);
        if (score > best)
            best = score;
    }
    return best;
}

int chooseMove(int mark, int* board)
{
    unsigned own = cellsHolding(board, mark);
    int bestScore = -WIN_SCORE;
    int chosenColumn = -1;
    int chosenRow = -1;
    for (int column = 0; column < 3; column++) {
        for (int row = 0; row < 3; row++) {
            int index = column * 3 + row;
            if (board[index] != MARK_EMPTY)
                continue;
            unsigned cell = 1u << index;
            int score = LINES.complete[own | cell] ? WIN_SCORE : -valueAfter(mark, board, cell);
            if (score > bestScore) {
                bestScore = score;
                chosenColumn = column;
                chosenRow = row;
            } else if (chosenColumn == -1) {
                chosenColumn = column;
                chosenRow = row;
            }
        }
    }
    // With no empty cell this is -1 * 3 + -1 = -4.
    return chosenColumn * 3 + chosenRow;
}

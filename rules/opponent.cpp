// The computer's choice of move: an exhaustive, unpruned search of the game tree.
#include "opponent.h"

#include "board.h"

// The search works on two 9-bit masks (bit i = cell i) rather than on the
// board itself: a trial mark is then one OR and a line test one table lookup,
// which keeps the costliest reply inside one frame on the handheld. The walk is
// the same as on the board: every empty cell in index order, a branch stopped
// only where a line is completed, no depth limit and nothing remembered.

namespace {

// LINE_COMPLETE[cells] is 1 when the 9-bit mask cells holds a whole line: a
// column {0,1,2} {3,4,5} {6,7,8}, a row {0,3,6} {1,4,7} {2,5,8} or a diagonal
// {0,4,8} {2,4,6}. The preprocessor writes out all 512 entries, so the table
// is a constant in the program image, ready before the first reply.
#define HOLDS(cells, line) (((cells) & (line)) == (line))
#define COMPLETE(c)                                                                          \
    (HOLDS(c, 0007) || HOLDS(c, 0070) || HOLDS(c, 0700) || HOLDS(c, 0111) || HOLDS(c, 0222) || \
     HOLDS(c, 0444) || HOLDS(c, 0421) || HOLDS(c, 0124))
#define COMPLETE_4(c) COMPLETE(c), COMPLETE((c) + 1), COMPLETE((c) + 2), COMPLETE((c) + 3)
#define COMPLETE_16(c) COMPLETE_4(c), COMPLETE_4((c) + 4), COMPLETE_4((c) + 8), COMPLETE_4((c) + 12)
#define COMPLETE_64(c) COMPLETE_16(c), COMPLETE_16((c) + 16), COMPLETE_16((c) + 32), COMPLETE_16((c) + 48)
#define COMPLETE_256(c) COMPLETE_64(c), COMPLETE_64((c) + 64), COMPLETE_64((c) + 128), COMPLETE_64((c) + 192)

const unsigned char LINE_COMPLETE[512] = {COMPLETE_256(0u), COMPLETE_256(256u)};

#undef COMPLETE_256
#undef COMPLETE_64
#undef COMPLETE_16
#undef COMPLETE_4
#undef COMPLETE
#undef HOLDS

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
    return empty != 0 && LINE_COMPLETE[mover | empty] ? WIN_SCORE : 0;
}

int moveScore(unsigned mover, unsigned waiting, unsigned cell, unsigned otherCell)
{
    return LINE_COMPLETE[mover | cell] ? WIN_SCORE : -(oneLeftValue(waiting, otherCell) / 2);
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
// side's cells and `empty` the EMPTY_COUNT (3 or more) free ones. The count is
// a template argument so that each depth is its own function and the tests on
// it vanish; below three free cells the position is written out.
template <int EMPTY_COUNT>
int search(unsigned mover, unsigned waiting, unsigned empty)
{
    // The depth below, never under 3 so that the templates end; at 3 the
    // written-out two-cell case is taken instead.
    const int NEXT_COUNT = EMPTY_COUNT > 3 ? EMPTY_COUNT - 1 : 3;
    int best = 0;
    for (unsigned rest = empty; rest != 0; rest &= rest - 1) {
        unsigned cell = rest & (0u - rest);
        unsigned taken = mover | cell;
        unsigned left = empty ^ cell;
        int score;
        if (LINE_COMPLETE[taken])
            score = WIN_SCORE;
        else if (EMPTY_COUNT == 3)
            score = -(twoLeftValue(waiting, taken, left) / 2);
        else
            score = -(search<NEXT_COUNT>(waiting, taken, left) / 2);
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
        int score = LINE_COMPLETE[own | cell] ? WIN_SCORE : -(valueAfter(mark, board, cell) / 2);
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
            int score = LINE_COMPLETE[own | cell] ? WIN_SCORE : -valueAfter(mark, board, cell);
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

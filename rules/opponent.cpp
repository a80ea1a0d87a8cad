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

// Value for the side owning `mover`, about to move, with `waiting` the other
// side's cells and `empty` the free ones.
int search(unsigned mover, unsigned waiting, unsigned empty)
{
    int best = 0;
    for (unsigned rest = empty; rest != 0; rest &= rest - 1) {
        unsigned cell = rest & (0u - rest);
        unsigned taken = mover | cell;
        int score = LINES.complete[taken] ? WIN_SCORE : -(search(waiting, taken, empty ^ cell) / 2);
        if (score > best)
            best = score;
    }
    return best;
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
    return search(cellsHolding(board, next), waiting, empty);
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

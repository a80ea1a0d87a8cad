// The rules written down as directly as possible, the yardstick of the exhaustive comparisons on the host and on the console.
#include "rules_reference.h"

namespace {

const int LINES[8][3] = {
    {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6},
};

int referenceOpponent(int mark)
{
    return mark == 1 ? 2 : 1;
}

} // namespace

int referenceHasLine(int mark, const int* board)
{
    for (int line = 0; line < 8; line++)
        if (board[LINES[line][0]] == mark && board[LINES[line][1]] == mark && board[LINES[line][2]] == mark)
            return 1;
    return 0;
}

int referenceScore(int mark, int* board)
{
    // Starting from 0 means that a reply, which scores 0 or less, never replaces it. The result is
    // therefore 125 when one more move gives mark a line and 0 otherwise, also on a full board.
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
        // The second test takes the first free cell even when it scores -125, which is not above
        // the starting best. Ties keep the lowest cell: with a single mark at 0, cells 1 to 8
        // score 0 and 1 is chosen.
        if (score > best || chosen == -1) {
            if (score > best)
                best = score;
            chosen = i;
        }
    }
    return chosen == -1 ? -4 : chosen;
}

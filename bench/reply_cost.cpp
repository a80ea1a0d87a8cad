// Runs the computer's costliest reply once, for instruction counting under callgrind or an emulator.
#include <cstdio>
#include <cstring>

#include "board.h"
#include "opponent.h"
#include "reference_search.h"

// Usage: reply_cost [fast|straightforward]. Count only the reply, e.g. with
// valgrind --tool=callgrind --toggle-collect=chooseMove.
int main(int argc, char** argv)
{
    bool straightforward = argc > 1 && std::strcmp(argv[1], "straightforward") == 0;
    Board board;
    clearBoard(board, MARK_EMPTY);
    board[1] = MARK_PLAYER;
    int move = straightforward ? straightforwardChoose(MARK_COMPUTER, board) : chooseMove(MARK_COMPUTER, board);
    std::printf("%d\n", move);
    return move == 0 ? 0 : 1;
}

// The nine-cell board: clearing it, placing a mark, and finding a completed line.
#include "board.h"

void clearBoard(int* board, int value)
{
    for (int i = 0; i < 9; i++)
        board[i] = value;
}

int placeMark(int* board, int column, int row, int mark)
{
    int* cell = &board[column * 3 + row];
    if (*cell != MARK_EMPTY)
        return 0;
    *cell = mark;
    return 1;
}

int hasLine(int mark, const int* board)
{
    // One pass per k covers column k, row k and one cell of each diagonal;
    // the diagonals can only reach 3 on the last pass.
    int mainDiagonal = 0;
    int antiDiagonal = 0;
    for (int k = 0; k < 3; k++) {
        int inColumn = 0;
        int inRow = 0;
        for (int i = 0; i < 3; i++) {
            inColumn += board[3 * k + i] == mark;
            inRow += board[k + 3 * i] == mark;
        }
        if (inColumn == 3 || inRow == 3)
            return 1;
        mainDiagonal += board[4 * k] == mark;
        antiDiagonal += board[6 - 2 * k] == mark;
        if (mainDiagonal == 3 || antiDiagonal == 3)
            return 1;
    }
    return 0;
}

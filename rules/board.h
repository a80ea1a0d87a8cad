// The nine-cell board: storage order, marks, and the test for a completed line.
#ifndef NOUGHTS_RULES_BOARD_H
#define NOUGHTS_RULES_BOARD_H

// Cell index = column * 3 + row; column 0..2 runs left to right, row 0..2 top
// to bottom, so the storage goes column by column.
typedef int Board[9];

const int MARK_EMPTY = 0;
const int MARK_PLAYER = 1;   // drawn as an X
const int MARK_COMPUTER = 2; // drawn as an O

// Stores value in all nine cells.
void clearBoard(int* board, int value);

// Puts mark in the cell at (column, row) if it is empty: 1 on success, 0 when
// the cell is taken (the board is then unchanged). Callers pass 0..2 only.
int placeMark(int* board, int column, int row, int mark);

// 1 if all three cells of any column, row or diagonal hold mark, else 0.
int hasLine(int mark, const int* board);

#endif

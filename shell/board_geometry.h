// The board's geometry: which cell is under a point of the game's 320 x 240 frame.
#ifndef NOUGHTS_SHELL_BOARD_GEOMETRY_H
#define NOUGHTS_SHELL_BOARD_GEOMETRY_H

// What cellAtPoint gives for a point off the board.
const int NO_CELL = -1;

// The cell under frame point (x, y), as column * 3 + row, or NO_CELL. Each
// cell owns the CELL_PITCH-wide square centred on its mark (layout.h), so
// every point of the board is in exactly one cell and no point outside it is.
int cellAtPoint(int x, int y);

#endif

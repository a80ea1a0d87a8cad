// The board's geometry: which cell is under a point of the game's 320 x 240 frame.
#include "board_geometry.h"

#include "layout.h"

// The column or row a frame coordinate falls in, or -1 off the board.
static int lineAt(int coordinate)
{
    // Tested before dividing: division rounds toward zero, which would fold
    // the points just left of or above the board into the first cell.
    if (coordinate < CELL_HIT_ORIGIN || coordinate >= CELL_HIT_ORIGIN + BOARD_SIZE * CELL_PITCH)
        return -1;
    return (coordinate - CELL_HIT_ORIGIN) / CELL_PITCH;
}

int cellAtPoint(int x, int y)
{
    int column = lineAt(x);
    int row = lineAt(y);
    if (column < 0 || row < 0)
        return NO_CELL;
    return column * BOARD_SIZE + row;
}

// Where everything is drawn: the screen, the board's cells, the pen, the banners and the volume bar, in pixels from the screen's top-left corner.
#ifndef NOUGHTS_SHELL_LAYOUT_H
#define NOUGHTS_SHELL_LAYOUT_H

// The handheld's screen: 320 x 240, 16 bits a pixel (5-6-5).
const int SCREEN_WIDTH = 320;
const int SCREEN_HEIGHT = 240;
const int SCREEN_BITS_PER_PIXEL = 16;

// The board is 3 x 3 cells; cell (column, row) is a square whose top-left
// corner lies at CELL_ORIGIN + CELL_PITCH * column, CELL_ORIGIN + CELL_PITCH * row.
const int BOARD_SIZE = 3;
const int CELL_ORIGIN = 20;
const int CELL_PITCH = 70;
// A mark's rectangle; the picture is drawn whole at its corner whatever its size.
const int MARK_SIZE = 50;
// Where a point counts as on a cell: the CELL_PITCH-wide square centred on
// the cell's mark, so the squares meet with no gap and the board from
// CELL_HIT_ORIGIN to CELL_HIT_ORIGIN + BOARD_SIZE * CELL_PITCH is covered.
const int CELL_HIT_ORIGIN = CELL_ORIGIN - (CELL_PITCH - MARK_SIZE) / 2;

// The pen for cell (column, row) is drawn at PEN_X + CELL_PITCH * column,
// PEN_Y + CELL_PITCH * row: 50 right of and 40 below the cell's corner.
const int PEN_X = 70;
const int PEN_Y = 60;

// The win and lose banners' rectangle, over the middle of the board.
const int OVERLAY_X = 60;
const int OVERLAY_Y = 45;
const int OVERLAY_WIDTH = 200;
const int OVERLAY_HEIGHT = 150;
// The background's side panel, with the help, starts here; the banners draw
// nothing from here on, so the help is never hidden.
const int SIDE_PANEL_X = 228;

// Volume square k (0 for the first) is VOLUME_SQUARE_SIZE pixels square with
// its corner at VOLUME_BAR_X + VOLUME_SQUARE_PITCH * k, VOLUME_BAR_Y.
const int VOLUME_BAR_X = 14;
const int VOLUME_BAR_Y = 228;
const int VOLUME_SQUARE_PITCH = 6;
const int VOLUME_SQUARE_SIZE = 5;
// Written into the 16-bit screen as it is, not mapped through its pixel
// format: a dark green in 5-6-5.
const unsigned VOLUME_BAR_PIXEL = 0x0D05;

#endif

// One complete frame: background, marks, the overlay or the cursor, and the volume bar.
#ifndef NOUGHTS_SHELL_FRAME_H
#define NOUGHTS_SHELL_FRAME_H

#include "game_state.h"

// Draws the whole screen from the background up (without flipping it) and
// sets gameOver when an overlay is drawn, clears it when the cursor is.
void drawFrame(GameState& state);

#endif

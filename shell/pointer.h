// A pointer on the board: the desktop's mouse and the console's touchscreen turned into the pad's presses.
#ifndef NOUGHTS_SHELL_POINTER_H
#define NOUGHTS_SHELL_POINTER_H

#include <SDL.h>

#include "board_geometry.h"
#include "game_state.h"

// The two ways a pointer plays. The desktop's click moves the pen to the
// clicked cell and places an X there at once. The console's tap moves the pen
// to the tapped cell, and places only when the pen is already there, so a
// touchscreen that reads a little off never places a mark where the player
// did not see the pen.
const int POINTER_CLICK = 0;
const int POINTER_TAP = 1;

// The most pad events one mouse event becomes: two steps to the corner, two
// on to the cell and a place, each a press and a release.
const int POINTER_EVENTS_MAX = 10;

struct Pointer {
    int rule;        // POINTER_CLICK or POINTER_TAP
    int pressedCell; // the cell the left button went down on, or NO_CELL
};

void startPointer(Pointer& pointer, int rule);

// Turns one event into what the dispatch gets, in out, and returns their
// number. A mouse event's point is a point of the game's frame: the loop
// takes a window's point through the presenter before it comes here. The left button going down on a cell is remembered and swallowed;
// coming up on the same cell it becomes presses and releases of the pad's
// buttons on joystick 0, by the pointer's rule; coming up on another cell it
// is swallowed (the click taken back). With the click rule the wheel is the
// volume buttons, a press and a release each notch. Everything else, the left
// button off the board included, passes as it is, so it keeps the dispatch's
// rule for other events. The state is read, never written.
int mapPointer(Pointer& pointer, const GameState& state, const SDL_Event& event, SDL_Event out[POINTER_EVENTS_MAX]);

#endif

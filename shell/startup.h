// Start-up of a game: the video mode, the six pictures, and the state a new game begins in.
#ifndef NOUGHTS_SHELL_STARTUP_H
#define NOUGHTS_SHELL_STARTUP_H

#include "game_state.h"

// The game's 320 x 240 x 16 video mode, or null with SDL's error set.
SDL_Surface* openScreen();

// Loads the six pictures from folder ("data" for the game) in the order the
// game has always loaded them: loose, win, bg, pen, x, o. On the first that
// does not load, writes "Could not load FOLDER/NAME: <SDL's error>" on standard
// error and returns 0; otherwise 1.
int loadPictures(GameState& state, const char* folder);

// A new game on the loaded pictures and screen: the board empty, the
// rectangles placed (the background's and the pen's sized to their pictures),
// the pen on the top-left cell, no button held, no reply owed, no game over,
// the volume at its starting level, no quit requested.
void startFreshGame(GameState& state);

// What start-up does once the devices are open: loads the pictures, starts a
// fresh game and shows the first screen (background and pen, flipped).
// Returns 0, after the message of loadPictures, when a picture does not load.
int startGame(GameState& state, const char* folder);

#endif

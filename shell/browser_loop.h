// The loop in a browser: the loop's step once per animation frame, and the page's end state after a quit.
#ifndef NOUGHTS_SHELL_BROWSER_LOOP_H
#define NOUGHTS_SHELL_BROWSER_LOOP_H

#include "game_state.h"

// Loads the pictures and shows the first screen, starts the music, then runs
// the game's loop step once per frame the browser draws: each in a task of
// its own, so this returns at once, as the page must get control back after
// every frame. A picture that does not load, or a quit, stops the music and
// shows the page's end state (browser/index.html).
void runBrowserLoop(GameState& state);

// A start that failed: the page's end state, with the reason on the console.
int endInBrowser();

#endif

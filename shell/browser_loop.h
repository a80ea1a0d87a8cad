// The loop in a browser: the loop's step once per animation frame, and the page's end state after a quit.
#ifndef NOUGHTS_SHELL_BROWSER_LOOP_H
#define NOUGHTS_SHELL_BROWSER_LOOP_H

#include "game_state.h"

// Runs the game's loop step once per frame the browser draws, and returns at
// once: the page must get control back after every frame. After a quit the
// music stops and the page shows its end state (browser/index.html).
void runBrowserLoop(GameState& state);

// A start that failed: the page's end state, with the reason on the console.
int endInBrowser();

#endif

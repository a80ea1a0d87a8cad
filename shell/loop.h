// The game loop: the event-type dispatch, the idle step, and the loop that alternates them.
#ifndef NOUGHTS_SHELL_LOOP_H
#define NOUGHTS_SHELL_LOOP_H

#include "game_state.h"

// Keeps heldButton, runs the held button's action, then clamps the cursor.
void handleEvent(GameState& state, const SDL_Event& event);

// The computer's reply if one is owed, the volume update, a frame and the flip.
// Returns 0 when a quit was requested and the loop should end, else 1.
int runIdleStep(GameState& state);

// Handles every waiting event (desktop keys mapped to pad buttons first), and
// runs one idle step whenever the queue is empty, until a quit was requested.
void runLoop(GameState& state);

#endif

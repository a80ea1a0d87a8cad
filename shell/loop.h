// The game loop: the event-type dispatch, the idle step, and the loop that alternates them.
#ifndef NOUGHTS_SHELL_LOOP_H
#define NOUGHTS_SHELL_LOOP_H

#include "desktop_pad.h"
#include "game_state.h"

// Keeps heldButton, runs the held button's action, then clamps the cursor.
void handleEvent(GameState& state, const SDL_Event& event);

// The computer's reply if one is owed, the volume update, a frame and the flip.
// Returns 0 when a quit was requested and the loop should end, else 1.
int runIdleStep(GameState& state);

// What the dispatch gets for one event from the queue, in out; returns their
// number. On desktop, mapped keys become pad buttons (desktop_keys.h) and the
// gamepad's standard layout the handheld's buttons (desktop_pad.h); on the
// handheld each event goes to the dispatch as it is.
int eventsForDispatch(DesktopPad& pad, const SDL_Event& event, SDL_Event out[3]);

// What the dispatch gets when the queue runs empty, before the idle step: on
// desktop, a change of the gamepad's direction still to take effect.
int eventsBeforeIdleStep(DesktopPad& pad, SDL_Event out[2]);

// Handles every waiting event as above, and runs one idle step whenever the
// queue is empty, until a quit was requested.
void runLoop(GameState& state);

#endif

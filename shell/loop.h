// The game loop: the event-type dispatch, the idle step, and the loop that alternates them.
#ifndef NOUGHTS_SHELL_LOOP_H
#define NOUGHTS_SHELL_LOOP_H

#include "desktop_pad.h"
#include "game_state.h"
#include "pointer.h"

// Keeps heldButton, runs the held button's action, then clamps the cursor.
void handleEvent(GameState& state, const SDL_Event& event);

// The computer's reply if one is owed, the volume update, a frame and the flip.
// Returns 0 when a quit was requested and the loop should end, else 1.
int runIdleStep(GameState& state);

// The layers between SDL's queue and the dispatch, as long as the loop runs.
struct LoopInput {
    DesktopPad pad;     // desktop only
    Pointer pointer;
    int returnSwitched; // desktop only: the last Return press switched full screen
};

// Input at rest, with the pointer's rule: on desktop the click, on the
// handheld the tap (pointer.h).
void startLoopInput(LoopInput& input, int pointerRule);

// The pointer's rule of this build: POINTER_CLICK on desktop, POINTER_TAP on
// the handheld.
int buildPointerRule();

// The most events the dispatch gets for one event from the queue: a change of
// the gamepad's direction still to take effect, then what the pointer makes
// of the event.
const int DISPATCH_EVENTS_MAX = 2 + POINTER_EVENTS_MAX;

// What the dispatch gets for one event from the queue, in out; returns their
// number. Mouse buttons become pad buttons by the pointer's rule (pointer.h),
// their window's points first taken to the frame's where the presenter scales
// the frame into the window. On desktop, mapped keys also become pad buttons (desktop_keys.h) and the
// gamepad's layout the handheld's buttons (desktop_pad.h), and F11
// or Alt+Return switches between the window and full screen and reaches the
// dispatch not at all. The state is read, never written.
int eventsForDispatch(LoopInput& input, const GameState& state, const SDL_Event& event,
                      SDL_Event out[DISPATCH_EVENTS_MAX]);

// What the dispatch gets when the queue runs empty, before the idle step: on
// desktop, a change of the gamepad's direction still to take effect.
int eventsBeforeIdleStep(LoopInput& input, SDL_Event out[DISPATCH_EVENTS_MAX]);

// Takes every waiting event from SDL's queue through the layers above to the
// dispatch, then what the dispatch gets when the queue runs empty. Returns
// how many events came from the queue or when it ran empty: none means
// nothing of the game changed since the last step but what its idle step
// does.
int handleWaitingEvents(GameState& state, LoopInput& input);

// Handles every waiting event as above, then runs one idle step. Returns 0
// when a quit was requested, else 1.
int runLoopStep(GameState& state, LoopInput& input);

// Runs the step above over and over until a quit was requested.
void runLoop(GameState& state);

#endif

// The game loop: the event-type dispatch, the idle step, and the loop that alternates them.
#include "loop.h"

#include "desktop_keys.h"
#include "frame.h"
#include "pad.h"
#include "reply.h"
#include "sound.h"

static int clampToBoard(int value)
{
    if (value < 0)
        return 0;
    if (value > 2)
        return 2;
    return value;
}

void handleEvent(GameState& state, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYUP:
    case SDL_JOYBUTTONUP:
        // Any release ends the hold, not only the held button's own.
        state.heldButton = NO_BUTTON;
        break;
    case SDL_JOYBUTTONDOWN:
        state.heldButton = event.jbutton.button;
        applyHeldButton(state);
        break;
    case SDL_QUIT:
        state.quitRequested = 1;
        applyHeldButton(state);
        break;
    default:
        // Every other event repeats the held button's action once more.
        applyHeldButton(state);
        break;
    }
    state.cursorRow = clampToBoard(state.cursorRow);
    state.cursorCol = clampToBoard(state.cursorCol);
}

int runIdleStep(GameState& state)
{
    if (state.replyPending)
        runReply(state);
    updateVolume(state);
    drawFrame(state);
    SDL_Flip(state.screen);
    return state.quitRequested ? 0 : 1;
}

void runLoop(GameState& state)
{
    // No timer and no sleep: events are drained, then a frame, flat out.
    for (;;) {
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            mapDesktopKey(event);
            handleEvent(state, event);
        } else if (!runIdleStep(state)) {
            return;
        }
    }
}

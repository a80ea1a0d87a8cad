// The game loop: the event-type dispatch, the idle step, and the loop that alternates them.
#include "loop.h"

#ifdef NOUGHTS_DESKTOP_INPUT
#include "desktop_keys.h"
#endif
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

int eventsForDispatch(DesktopPad& pad, const SDL_Event& event, SDL_Event out[3])
{
#ifdef NOUGHTS_DESKTOP_INPUT
    // The pad first: the buttons the keys stand for are the handheld's
    // numbers already, never the standard layout's.
    int count = mapDesktopPad(pad, event, out);
    for (int i = 0; i < count; i++)
        mapDesktopKey(out[i]);
    return count;
#else
    (void)pad;
    out[0] = event;
    return 1;
#endif
}

int eventsBeforeIdleStep(DesktopPad& pad, SDL_Event out[2])
{
#ifdef NOUGHTS_DESKTOP_INPUT
    return settleDesktopPad(pad, out);
#else
    (void)pad;
    (void)out;
    return 0;
#endif
}

void runLoop(GameState& state)
{
    DesktopPad pad;
#ifdef NOUGHTS_DESKTOP_INPUT
    startDesktopPad(pad);
#endif
    // No timer and no sleep: events are drained, then a frame, flat out.
    for (;;) {
        SDL_Event event;
        SDL_Event events[3];
        if (SDL_PollEvent(&event)) {
            int count = eventsForDispatch(pad, event, events);
            for (int i = 0; i < count; i++)
                handleEvent(state, events[i]);
            continue;
        }
        int count = eventsBeforeIdleStep(pad, events);
        for (int i = 0; i < count; i++)
            handleEvent(state, events[i]);
        if (!runIdleStep(state))
            return;
    }
}

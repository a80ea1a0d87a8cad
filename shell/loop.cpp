// The game loop: the event-type dispatch, the idle step, and the loop that alternates them.
#include "loop.h"

#ifdef NOUGHTS_DESKTOP_INPUT
#include "desktop_keys.h"
#endif
#include "frame.h"
#include "layout.h"
#include "pad.h"
#ifdef NOUGHTS_PRESENTER
#include "presenter.h"
#endif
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
#ifdef NOUGHTS_PRESENTER
    presentFrame(state.screen);
#else
    SDL_Flip(state.screen);
#endif
    return state.quitRequested ? 0 : 1;
}

void startLoopInput(LoopInput& input, int pointerRule)
{
#ifdef NOUGHTS_DESKTOP_INPUT
    startDesktopPad(input.pad);
#endif
    startPointer(input.pointer, pointerRule);
    input.returnSwitched = 0;
}

int buildPointerRule()
{
#ifdef NOUGHTS_DESKTOP_INPUT
    return POINTER_CLICK;
#else
    return POINTER_TAP;
#endif
}

#ifdef NOUGHTS_PRESENTER
// A mouse button's point of the window as the frame's point, as the pointer
// takes it. SDL 1.2's points are unsigned: one off the frame becomes the
// frame's far corner, which is off the board as well.
static SDL_Event inFramePoints(const SDL_Event& event)
{
    SDL_Event framed = event;
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP)
        return framed;
    int x = event.button.x;
    int y = event.button.y;
    windowToFramePoint(x, y);
    if (x < 0 || y < 0) {
        x = SCREEN_WIDTH;
        y = SCREEN_HEIGHT;
    }
    framed.button.x = static_cast<Uint16>(x);
    framed.button.y = static_cast<Uint16>(y);
    return framed;
}
#endif

int eventsForDispatch(LoopInput& input, const GameState& state, const SDL_Event& windowEvent,
                      SDL_Event out[DISPATCH_EVENTS_MAX])
{
#ifdef NOUGHTS_PRESENTER
    const SDL_Event event = inFramePoints(windowEvent);
#else
    const SDL_Event& event = windowEvent;
#endif
#ifdef __EMSCRIPTEN__
    // The page's touches come as device 1's left button (browser/sdl/): they
    // play by the handheld's tap, the mouse by the desktop's click.
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        input.pointer.rule = event.button.which == 1 ? POINTER_TAP : POINTER_CLICK;
#endif
#ifdef NOUGHTS_DESKTOP_INPUT
    if (isFullScreenKey(event, input.returnSwitched)) {
        // SDL's own switch keeps the screen surface, so nothing of the game changes.
        // The presenter's switch keeps the frame the game draws into.
        if (event.type == SDL_KEYDOWN) {
#ifdef NOUGHTS_PRESENTER
            if (!switchPresentedFullScreen())
#endif
                SDL_WM_ToggleFullScreen(state.screen);
        }
        return 0;
    }
    // The pad first: the buttons the keys and the pointer stand for are the
    // handheld's numbers already, never a pad layout's.
    SDL_Event padEvents[DESKTOP_PAD_EVENTS_MAX];
    int padCount = mapDesktopPad(input.pad, event, padEvents);
    int count = 0;
    for (int i = 0; i < padCount; i++) {
        mapDesktopKey(padEvents[i]);
        count += mapPointer(input.pointer, state, padEvents[i], out + count);
    }
    return count;
#else
    return mapPointer(input.pointer, state, event, out);
#endif
}

int eventsBeforeIdleStep(LoopInput& input, SDL_Event out[DISPATCH_EVENTS_MAX])
{
#ifdef NOUGHTS_DESKTOP_INPUT
    return settleDesktopPad(input.pad, out);
#else
    (void)input;
    (void)out;
    return 0;
#endif
}

int handleWaitingEvents(GameState& state, LoopInput& input)
{
    SDL_Event event;
    SDL_Event events[DISPATCH_EVENTS_MAX];
    int taken = 0;
    while (SDL_PollEvent(&event)) {
        taken++;
        int count = eventsForDispatch(input, state, event, events);
        for (int i = 0; i < count; i++)
            handleEvent(state, events[i]);
    }
    int count = eventsBeforeIdleStep(input, events);
    for (int i = 0; i < count; i++)
        handleEvent(state, events[i]);
    return taken + count;
}

int runLoopStep(GameState& state, LoopInput& input)
{
    handleWaitingEvents(state, input);
    return runIdleStep(state);
}

void runLoop(GameState& state)
{
    LoopInput input;
    startLoopInput(input, buildPointerRule());
    // No timer and no sleep: events are drained, then a frame, flat out.
    while (runLoopStep(state, input)) {
    }
}

// The loop in a browser: the loop's step once per animation frame, and the page's end state after a quit.
#include "browser_loop.h"

// Built only by the browser build (shell/CMakeLists.txt); the host's C++98
// check of every game source sees nothing here, and the web stage runs the
// same check with em++.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "loop.h"
#include "sound.h"

// The page's own end state; its "play again" loads the page afresh.
EM_JS(void, showEndState, (void), {
    if (Module['gameEnded'])
        Module['gameEnded']();
})

struct BrowserLoop {
    GameState* state;
    LoopInput input;
};

// Lives as long as the page: the browser calls the step after main returned.
static BrowserLoop browserLoop;

// The loop waits, asking for no animation frames, until the page's driver
// says an event was queued (browser/sdl/SDL_canvasvideo.c calls
// Module.eventsWaiting). A gamepad gives no events: it is read at every
// step, so while one is there (browser/sdl/SDL_gamepad.c) the loop does not
// wait. Returns whether it may wait.
EM_JS(int, pageWaitsForEvents, (void), {
    if (Module['gamepadPresent'])
        return 0;
    Module['eventsWaiting'] = function() {
        Module['eventsWaiting'] = null;
        _wakeBrowserLoop();
    };
    return 1;
})

extern "C" EMSCRIPTEN_KEEPALIVE void wakeBrowserLoop()
{
    emscripten_resume_main_loop();
}

static void browserStep(void* data)
{
    BrowserLoop* loop = static_cast<BrowserLoop*>(data);
    int taken = handleWaitingEvents(*loop->state, loop->input);
    if (runIdleStep(*loop->state)) {
        // After a step without events the game and its frame stay as they
        // are until the next event: drawing the same frame at every
        // animation frame kept a phone's processor busy for a still picture.
        if (taken == 0 && pageWaitsForEvents())
            emscripten_pause_main_loop();
        return;
    }
    emscripten_cancel_main_loop();
    // The page would otherwise play the tune on for ever: there is no
    // process to end here.
    closeAudio();
    showEndState();
}

void runBrowserLoop(GameState& state)
{
    browserLoop.state = &state;
    startLoopInput(browserLoop.input, buildPointerRule());
    // 0 frames a second: the browser's own pace (requestAnimationFrame). Not
    // simulated as an endless loop, so main returns and the state must
    // outlive it (main's is static in the browser build).
    emscripten_set_main_loop_arg(browserStep, &browserLoop, 0, 0);
}

int endInBrowser()
{
    closeAudio();
    showEndState();
    return 1;
}

#endif

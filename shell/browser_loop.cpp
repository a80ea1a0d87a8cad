// The game in a browser: its start in tasks, the loop's step once per animation frame while events come, and the page's end state.
#include "browser_loop.h"

// Built only by the browser build (shell/CMakeLists.txt); the host's C++98
// check of every game source sees nothing here, and the web stage runs the
// same check with em++.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "loop.h"
#include "sound.h"
#include "startup.h"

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

// The music, then the loop: as on the desktop the tune starts before the
// first idle step, which sets its volume.
static void startMusicThenLoop(void* data)
{
    startAudio();
    // 0 frames a second: the browser's own pace (requestAnimationFrame). Not
    // simulated as an endless loop, so the state must outlive main (main's is
    // static in the browser build).
    emscripten_set_main_loop_arg(browserStep, data, 0, 0);
}

// The pictures and the first screen. A picture that does not load ends the
// game in the page's end state.
static void startGameThenMusic(void* data)
{
    BrowserLoop* loop = static_cast<BrowserLoop*>(data);
    if (!startGame(*loop->state, "data")) {
        endInBrowser();
        return;
    }
    emscripten_async_call(startMusicThenLoop, data, 0);
}

void runBrowserLoop(GameState& state)
{
    browserLoop.state = &state;
    startLoopInput(browserLoop.input, buildPointerRule());
    // A page is one thread: a start done in one go would be one long task a
    // phone's player waits through, keys and all. The pictures and the first
    // screen come in a task of their own, then the tune is read and its
    // decoder readied in another, then the loop runs.
    emscripten_async_call(startGameThenMusic, &browserLoop, 0);
}

int endInBrowser()
{
    closeAudio();
    showEndState();
    return 1;
}

#endif

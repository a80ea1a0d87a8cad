// The game's whole life: start-up, the loop, and the hand-off to the handheld's menu.
#include <SDL.h>
#include <stdlib.h>
#include <string.h>

#include "fatal_message.h"
#include "game_state.h"
#ifdef __EMSCRIPTEN__
#include "browser_loop.h"
#else
#include "handoff.h"
#endif
#include "loop.h"
#include "picture_file.h"
#ifdef NOUGHTS_PRESENTER
#include "presenter.h"
#endif
#ifdef _WIN32
#include "program_folder.h"
#endif
#include "sound.h"
#include "startup.h"

int main(int, char**)
{
#ifdef __EMSCRIPTEN__
    // The browser runs the loop after main has returned: the state outlives it.
    static GameState state;
#else
    GameState state = {};
#endif

#ifdef _WIN32
    // A Windows player starts the game from anywhere: data/ is beside it.
    enterProgramFolder();
#endif
#ifdef NOUGHTS_PRESENTER
    startPresenter();
#endif
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        reportFatal("SDL could not be initialized: %s", SDL_GetError());
        return 1;
    }
    // With no display at all, SDL 2 underneath sdl12-compat falls back to its
    // invisible offscreen driver, and the game would run unseen for ever. Only
    // an explicit request gets that driver; otherwise it is a failed start.
    char driver[32] = "";
    const char* requested = getenv("SDL_VIDEODRIVER");
    if (SDL_VideoDriverName(driver, sizeof driver) != NULL && strcmp(driver, "offscreen") == 0 &&
        (requested == NULL || strcmp(requested, "offscreen") != 0)) {
        reportFatal("SDL could not be initialized: %s", "no display to show the game on");
        return 1;
    }
    // The desktop window's title; the handheld has no window.
    SDL_WM_SetCaption("Noughts", "Noughts");
    // Its icon, given before the window is made. Without the picture the
    // window simply has none; the handheld's zip does not carry it.
    SDL_Surface* icon = loadPicture("data/icon.png");
    if (icon != NULL)
        SDL_WM_SetIcon(icon, NULL);
#ifdef NOUGHTS_PRESENTER
    state.screen = openPresentedScreen();
#else
    state.screen = openScreen();
#endif
    if (state.screen == NULL) {
        reportFatal("SDL could not set videomode 320x240: %s", SDL_GetError());
        return 1;
    }
    SDL_ShowCursor(0);
#ifdef NOUGHTS_DESKTOP_INPUT
    // The handheld has no mouse; on desktop the player clicks the board.
    SDL_ShowCursor(1);
#endif
#ifndef __EMSCRIPTEN__
    // The page's loop starts the music after the first screen (browser_loop.cpp).
    startAudio();
#endif
    // Without a pad the game still answers SDL_QUIT (and, on desktop, the keys).
    SDL_JoystickOpen(0);

    // A picture that does not load sends the player back to the menu rather
    // than on to a crash at the first blit.
#ifdef __EMSCRIPTEN__
    // The pictures, the music and the loop follow, each in a task of its own.
    runBrowserLoop(state);
    return 0;
#else
    if (!startGame(state, "data"))
        return handOff();
    runLoop(state);
    return handOff();
#endif
}

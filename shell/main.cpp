// The game's whole life: start-up, the loop, and the hand-off to the handheld's menu.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_state.h"
#include "handoff.h"
#include "loop.h"
#include "picture_file.h"
#include "sound.h"

int main(int, char**)
{
    GameState state = {};

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "SDL could not be initialized: %s\n", SDL_GetError());
        return 1;
    }
    // With no display at all, SDL 2 underneath sdl12-compat falls back to its
    // invisible offscreen driver, and the game would run unseen for ever. Only
    // an explicit request gets that driver; otherwise it is a failed start.
    char driver[32] = "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (SDL_VideoDriverName(driver, sizeof driver) != nullptr && std::strcmp(driver, "offscreen") == 0 &&
        (requested == nullptr || std::strcmp(requested, "offscreen") != 0)) {
        std::fprintf(stderr, "SDL could not be initialized: %s\n", "no display to show the game on");
        return 1;
    }
    // The desktop window's title; the handheld has no window.
    SDL_WM_SetCaption("Noughts", "Noughts");
    state.screen = SDL_SetVideoMode(320, 240, 16, SDL_SRCALPHA);
    if (state.screen == nullptr) {
        std::fprintf(stderr, "SDL could not set videomode 320x240: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowCursor(0);
    clearBoard(state.board, MARK_EMPTY);
    startAudio();
    // Without a pad the game still answers SDL_QUIT (and, on desktop, the keys).
    SDL_JoystickOpen(0);

    struct Picture {
        SDL_Surface** image;
        const char* path;
    };
    const Picture pictures[] = {
        {&state.loseImage, "data/loose.png"}, {&state.winImage, "data/win.png"},
        {&state.backgroundImage, "data/bg.png"}, {&state.cursorImage, "data/pen.png"},
        {&state.playerImage, "data/x.png"}, {&state.computerImage, "data/o.png"},
    };
    for (const Picture& picture : pictures) {
        // Used in the loader's own pixel format, so its transparency applies.
        *picture.image = loadPicture(picture.path);
        if (*picture.image == nullptr) {
            // Back to the menu rather than on to a crash at the first blit.
            std::fprintf(stderr, "Could not load %s: %s\n", picture.path, SDL_GetError());
            return handOff();
        }
    }

    state.overlayRect = {60, 45, 200, 150};
    state.backgroundRect = {0, 0, static_cast<Uint16>(state.backgroundImage->w),
                            static_cast<Uint16>(state.backgroundImage->h)};
    state.cursorRect = {70, 60, static_cast<Uint16>(state.cursorImage->w),
                        static_cast<Uint16>(state.cursorImage->h)};
    SDL_UpperBlit(state.backgroundImage, nullptr, state.screen, &state.backgroundRect);
    SDL_UpperBlit(state.cursorImage, nullptr, state.screen, &state.cursorRect);
    SDL_Flip(state.screen);

    state.cursorCol = 0;
    state.cursorRow = 0;
    state.heldButton = NO_BUTTON;
    state.replyPending = 0;
    state.gameOver = 0;
    state.volumeLevel = 5;
    state.quitRequested = 0;

    runLoop(state);
    return handOff();
}

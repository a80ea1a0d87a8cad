// The game's whole life: start-up, the loop, and the hand-off to the handheld's menu.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_state.h"
#include "handoff.h"
#include "loop.h"
#include "sound.h"

// 1 if path is a PNG file whose chunks run past its end before the closing
// IEND chunk, else 0 (files that are not PNG at all are left to the loader).
// SDL_image's PNG reader does not notice the end of a file cut inside an
// ancillary chunk and reads that stale chunk again for ever, so such a file
// must never reach it.
static int pngCutShort(const char* path)
{
    int file = open(path, O_RDONLY);
    if (file < 0)
        return 0;
    struct stat status;
    unsigned char bytes[8];
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    int cutShort = 0;
    if (fstat(file, &status) == 0 && pread(file, bytes, 8, 0) == 8 &&
        std::memcmp(bytes, signature, 8) == 0) {
        // Each chunk: a 4-byte length, a 4-byte type, the data and a 4-byte CRC.
        long long size = status.st_size;
        long long at = 8;
        cutShort = 1;
        while (at + 12 <= size && pread(file, bytes, 8, at) == 8) {
            if (std::memcmp(bytes + 4, "IEND", 4) == 0) {
                cutShort = 0;
                break;
            }
            long long length = static_cast<long long>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
            at += 12 + length;
        }
    }
    close(file);
    return cutShort;
}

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
        if (pngCutShort(picture.path))
            SDL_SetError("the file ends in the middle of the picture");
        else
            *picture.image = IMG_Load(picture.path);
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

// Start-up of a game: the video mode, the six pictures, and the state a new game begins in.
#include "startup.h"

#include <stdio.h>
#include <string.h>

#include "fatal_message.h"
#include "layout.h"
#include "picture_file.h"
#ifdef NOUGHTS_PRESENTER
#include "presenter.h"
#endif
#include "sound.h"

// Builds a game up in stages over one shared GameState. startGame runs loadPictures first, because
// startFreshGame reads the width and height of the background and cursor surfaces through their
// pointers. startFreshGame neither loads pictures nor draws, so it can run again on the same
// surfaces. state.screen has to be set before startGame blits into it; openScreen only returns a
// surface and leaves storing it to the caller.
static SDL_Rect rectangle(int x, int y, int width, int height)
{
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(width);
    rect.h = static_cast<Uint16>(height);
    return rect;
}

SDL_Surface* openScreen()
{
    // SDL_SRCALPHA is the mode's only flag: no hardware surface, no double
    // buffering, no full screen.
    return SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL, SDL_SRCALPHA);
}

int loadPictures(GameState& state, const char* folder)
{
    // Holds the address of a GameState field, so the loop stores each surface straight into the
    // state.
    struct Picture {
        SDL_Surface** image;
        const char* name;
    };
    const Picture pictures[] = {
        {&state.loseImage, "loose.png"}, {&state.winImage, "win.png"}, {&state.backgroundImage, "bg.png"},
        {&state.cursorImage, "pen.png"}, {&state.playerImage, "x.png"}, {&state.computerImage, "o.png"},
    };
    for (size_t i = 0; i < sizeof pictures / sizeof pictures[0]; i++) {
        char path[1024];
        // The sum leaves out the terminating zero, so >= also refuses a path of exactly 1024
        // characters; "data" with "loose.png" gives 4 + 1 + 9 = 14.
        if (strlen(folder) + 1 + strlen(pictures[i].name) >= sizeof path) {
            reportFatal("Could not load %s/%s: the folder's name is too long", folder, pictures[i].name);
            return 0;
        }
        sprintf(path, "%s/%s", folder, pictures[i].name);
        // Used in the loader's own pixel format, so its transparency applies.
        *pictures[i].image = loadPicture(path);
        if (*pictures[i].image == NULL) {
            reportFatal("Could not load %s: %s", path, SDL_GetError());
            return 0;
        }
    }
    return 1;
}

void startFreshGame(GameState& state)
{
    clearBoard(state.board, MARK_EMPTY);
    state.overlayRect = rectangle(OVERLAY_X, OVERLAY_Y, OVERLAY_WIDTH, OVERLAY_HEIGHT);
    state.backgroundRect = rectangle(0, 0, state.backgroundImage->w, state.backgroundImage->h);
    state.cursorRect = rectangle(PEN_X, PEN_Y, state.cursorImage->w, state.cursorImage->h);
    state.cursorCol = 0;
    state.cursorRow = 0;
    state.heldButton = NO_BUTTON;
    state.replyPending = 0;
    state.gameOver = 0;
    state.volumeLevel = VOLUME_START_LEVEL;
    state.quitRequested = 0;
}

int startGame(GameState& state, const char* folder)
{
    if (!loadPictures(state, folder))
        return 0;
    startFreshGame(state);
    // Background before pen, or it would cover the pen. SDL writes the clipped area back into the
    // destination rectangles.
    SDL_UpperBlit(state.backgroundImage, NULL, state.screen, &state.backgroundRect);
    SDL_UpperBlit(state.cursorImage, NULL, state.screen, &state.cursorRect);
#ifdef NOUGHTS_PRESENTER
    // With the presenter, the surface drawn into may not be the window itself, so a plain flip
    // would not do.
    presentFrame(state.screen);
#else
    SDL_Flip(state.screen);
#endif
    return 1;
}

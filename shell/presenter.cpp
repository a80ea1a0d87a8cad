// The frame presenter: on an SDL 1.2 that does not scale by itself, the game's 320 x 240 frame shown in a window scaled by a whole factor, and full screen; on every desktop SDL, no more frames than a display shows.
#include "presenter.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include "display_dpi.h"
#endif
#include "layout.h"

int sdlScalesItself(const SDL_version& linked)
{
    return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(1, 2, 50);
}

int chosenFactor(const char* setting, int fallback)
{
    if (setting == NULL || setting[0] < '1' || setting[0] > '9' || setting[1] != '\0')
        return fallback;
    int factor = setting[0] - '0';
    return factor <= PRESENTER_MAX_FACTOR ? factor : fallback;
}

int factorForDpi(int dpi)
{
    if (dpi <= 0)
        return PRESENTER_DEFAULT_FACTOR;
    int factor = dpi / PRESENTER_DPI_PER_FACTOR;
    if (factor < 1)
        return 1;
    return factor < PRESENTER_MAX_FACTOR ? factor : PRESENTER_MAX_FACTOR;
}

Placement windowPlacement(int factor)
{
    Placement placement = {factor, 0, 0};
    return placement;
}

Placement screenPlacement(int width, int height)
{
    int factor = width / SCREEN_WIDTH < height / SCREEN_HEIGHT ? width / SCREEN_WIDTH : height / SCREEN_HEIGHT;
    if (factor < 1)
        factor = 1;
    // A screen smaller than the frame shows its top-left part: the board
    // starts there, and scaleFrame leaves out what lies beyond.
    int x = (width - SCREEN_WIDTH * factor) / 2;
    int y = (height - SCREEN_HEIGHT * factor) / 2;
    Placement placement = {factor, x > 0 ? x : 0, y > 0 ? y : 0};
    return placement;
}

void framePoint(const Placement& placement, int& x, int& y)
{
    // Tested before dividing: division rounds toward zero, which would fold
    // the black border's last pixels into the frame's first row and column.
    int fromLeft = x - placement.x;
    int fromTop = y - placement.y;
    if (fromLeft < 0 || fromTop < 0 || fromLeft >= SCREEN_WIDTH * placement.factor ||
        fromTop >= SCREEN_HEIGHT * placement.factor) {
        x = -1;
        y = -1;
        return;
    }
    x = fromLeft / placement.factor;
    y = fromTop / placement.factor;
}

void scaleFrame(SDL_Surface* frame, SDL_Surface* window, const Placement& placement)
{
    const int bytes = frame->format->BytesPerPixel;
    const int factor = placement.factor;
    // Only what lies inside the window is written: a window smaller than the
    // scaled frame cuts it at its right and bottom edges.
    int width = window->w - placement.x;
    int height = window->h - placement.y;
    if (width > SCREEN_WIDTH * factor)
        width = SCREEN_WIDTH * factor;
    if (height > SCREEN_HEIGHT * factor)
        height = SCREEN_HEIGHT * factor;
    if (placement.x < 0 || placement.y < 0 || width <= 0 || height <= 0)
        return;
    const int wholeColumns = width / factor;
    const int lastCopies = width % factor;
    const int rowBytes = width * bytes;
    Uint8* windowPixels = static_cast<Uint8*>(window->pixels);
    for (int row = 0; row * factor < height; row++) {
        const Uint8* from = static_cast<const Uint8*>(frame->pixels) + row * frame->pitch;
        Uint8* first = windowPixels + (placement.y + row * factor) * window->pitch + placement.x * bytes;
        // The row once, each pixel factor times, in the two common depths
        // word by word; then copied down for the square's other rows.
        if (bytes == 4) {
            const Uint32* source = reinterpret_cast<const Uint32*>(from);
            Uint32* target = reinterpret_cast<Uint32*>(first);
            for (int column = 0; column < wholeColumns; column++)
                for (int k = 0; k < factor; k++)
                    *target++ = source[column];
            for (int k = 0; k < lastCopies; k++)
                *target++ = source[wholeColumns];
        } else if (bytes == 2) {
            const Uint16* source = reinterpret_cast<const Uint16*>(from);
            Uint16* target = reinterpret_cast<Uint16*>(first);
            for (int column = 0; column < wholeColumns; column++)
                for (int k = 0; k < factor; k++)
                    *target++ = source[column];
            for (int k = 0; k < lastCopies; k++)
                *target++ = source[wholeColumns];
        } else {
            Uint8* target = first;
            for (int column = 0; column < wholeColumns; column++)
                for (int k = 0; k < factor; k++, target += bytes)
                    memcpy(target, from + column * bytes, bytes);
            for (int k = 0; k < lastCopies; k++, target += bytes)
                memcpy(target, from + wholeColumns * bytes, bytes);
        }
        for (int k = 1; k < factor && row * factor + k < height; k++)
            memcpy(first + k * window->pitch, first, rowBytes);
    }
}

int flipsOutrunDisplay(int flips, Uint32 milliseconds)
{
    return milliseconds > 0 && static_cast<Uint32>(flips) * 1000u > PRESENTER_FASTEST_DISPLAY * milliseconds;
}

// The one window the presenter shows, as long as the game runs.
struct PresenterState {
    int active;                     // the classic SDL: the presenter scales
    int windowFactor;               // the window's factor
    int screenWidth, screenHeight;  // the screen, as SDL gave it before the first mode
    int fullScreen;
    SDL_Surface* frame;             // what the game draws into
    SDL_Surface* shown;             // the frame in the window's pixel format
    SDL_Surface* window;
    Placement placement;
    int pacing;                     // the presenter waits between frames
    int paced;                      // a frame was shown: due is set
    Uint32 due;                     // the next frame's time, in thirds of a millisecond
    int probeFlips;                 // flips since probeStart, while not pacing
    Uint32 probeStart;
};
static PresenterState presenter;

void startPresenter()
{
    const char* setting = getenv("NOUGHTS_SCALE");
    memset(&presenter, 0, sizeof presenter);
#ifdef _WIN32
    // A display scaled to 150 % has 144 DPI: the window grows with it.
    presenter.windowFactor = chosenFactor(setting, factorForDpi(displayDpi()));
#else
    presenter.windowFactor = chosenFactor(setting, PRESENTER_DEFAULT_FACTOR);
#endif
    presenter.active = !sdlScalesItself(*SDL_Linked_Version());
    // The classic SDL never waits for the display.
    presenter.pacing = presenter.active;
    if (!presenter.active && setting != NULL) {
        // sdl12-compat's own scaling, asked for with the same factor.
        static char value[48];
        sprintf(value, "SDL12COMPAT_WINDOW_SCALING=%d", presenter.windowFactor);
        putenv(value);
    }
}

// Sets the window for the present mode; 0 with SDL's error set when it cannot be made.
static int openWindow()
{
    int width = SCREEN_WIDTH * presenter.windowFactor;
    int height = SCREEN_HEIGHT * presenter.windowFactor;
    Uint32 flags = SDL_SWSURFACE;
    presenter.placement = windowPlacement(presenter.windowFactor);
    if (presenter.fullScreen) {
        width = presenter.screenWidth;
        height = presenter.screenHeight;
        flags |= SDL_NOFRAME;
        presenter.placement = screenPlacement(width, height);
    }
    // The display's own depth: the frame is converted once, by SDL's blit,
    // before it is scaled.
    SDL_Surface* window = SDL_SetVideoMode(width, height, 0, flags);
    if (window == NULL)
        return 0;
    // The old window is gone with the new mode, whatever follows.
    presenter.window = window;
    const SDL_PixelFormat* format = window->format;
    SDL_Surface* shown = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, format->BitsPerPixel,
                                              format->Rmask, format->Gmask, format->Bmask, format->Amask);
    if (shown == NULL)
        return 0;
    if (presenter.shown != NULL)
        SDL_FreeSurface(presenter.shown);
    presenter.shown = shown;
    SDL_FillRect(window, NULL, SDL_MapRGB(window->format, 0, 0, 0));
    return 1;
}

SDL_Surface* openPresentedScreen()
{
    if (!presenter.active)
        return SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL, SDL_SRCALPHA);
    // Before the first mode, SDL's current size is the screen's.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != NULL) {
        presenter.screenWidth = info->current_w;
        presenter.screenHeight = info->current_h;
    }
    presenter.frame = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL,
                                           0xF800, 0x07E0, 0x001F, 0);
    if (presenter.frame == NULL || !openWindow())
        return NULL;
    return presenter.frame;
}

// Waits until the next frame is due, so that the loop, which draws flat out,
// shows no more frames than the display does.
static void pace()
{
    const Uint32 period = 3000 / PRESENTER_FRAMES_PER_SECOND;
    Uint32 now = SDL_GetTicks() * 3;
    if (presenter.paced) {
        Sint32 ahead = static_cast<Sint32>(presenter.due - now);
        if (ahead > 0) {
            SDL_Delay(static_cast<Uint32>(ahead + 2) / 3);
            presenter.due += period;
            return;
        }
        // Late by less than a frame: the schedule holds; later: it starts anew.
        if (ahead > -static_cast<Sint32>(period)) {
            presenter.due += period;
            return;
        }
    }
    presenter.paced = 1;
    presenter.due = now + period;
}

// Whether the flips come faster than a display shows them, over the last
// probe's time: the flip of an SDL that scales by itself waits for the display
// where a driver offers it (a GPU's, with vsync), and returns at once where
// none does (software rendering, a virtual display), which would leave the
// loop drawing flat out. Once found, the wait stays.
static void probeFlips()
{
    Uint32 now = SDL_GetTicks();
    if (presenter.probeFlips == 0)
        presenter.probeStart = now;
    else if (now - presenter.probeStart >= PRESENTER_PROBE_MILLISECONDS) {
        presenter.pacing = flipsOutrunDisplay(presenter.probeFlips, now - presenter.probeStart);
        presenter.probeFlips = 0;
        presenter.probeStart = now;
    }
    presenter.probeFlips++;
}

void presentFrame(SDL_Surface* screen)
{
    if (!presenter.active) {
        SDL_Flip(screen);
        if (!presenter.pacing)
            probeFlips();
        if (presenter.pacing)
            pace();
        return;
    }
    SDL_BlitSurface(presenter.frame, NULL, presenter.shown, NULL);
    SDL_Surface* window = presenter.window;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0)
        return;
    scaleFrame(presenter.shown, window, presenter.placement);
    if (SDL_MUSTLOCK(window))
        SDL_UnlockSurface(window);
    // The whole window, borders too: a flip, as on the SDL that scales.
    SDL_Flip(window);
    pace();
}

int switchPresentedFullScreen()
{
    if (!presenter.active)
        return 0;
    // Without the screen's size there is nothing to cover.
    if (presenter.screenWidth <= 0 || presenter.screenHeight <= 0)
        return 1;
    presenter.fullScreen = !presenter.fullScreen;
    // A window covering the screen must start at its corner, which SDL puts
    // it at only when asked to centre it; back at its size, it stays centred.
    static char centred[] = "SDL_VIDEO_CENTERED=1";
    putenv(centred);
    if (!openWindow()) {
        fprintf(stdout, "Could not switch full screen: %s\n", SDL_GetError());
        presenter.fullScreen = !presenter.fullScreen;
        openWindow();
    }
    return 1;
}

void windowToFramePoint(int& x, int& y)
{
    if (presenter.active)
        framePoint(presenter.placement, x, y);
}

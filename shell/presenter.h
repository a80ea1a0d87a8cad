// The frame presenter: on an SDL 1.2 that does not scale by itself, the game's 320 x 240 frame shown in a window scaled by a whole factor, and full screen; on every desktop SDL, no more frames than a display shows.
#ifndef NOUGHTS_SHELL_PRESENTER_H
#define NOUGHTS_SHELL_PRESENTER_H

#include <SDL.h>

// The window's factor when NOUGHTS_SCALE does not choose one: twice the
// handheld's screen, as the launcher gives on sdl12-compat. On Windows, one
// factor for each whole PRESENTER_DPI_PER_FACTOR of the display's DPI, so
// twice at 96 (a display at 100 %).
const int PRESENTER_DEFAULT_FACTOR = 2;
const int PRESENTER_DPI_PER_FACTOR = 48;
const int PRESENTER_MAX_FACTOR = 8;
// The most frames a second the presenter shows where the flip does not wait
// for the display: the loop draws flat out, and the classic SDL never waits.
const int PRESENTER_FRAMES_PER_SECOND = 60;
// More flips a second than this, and the flip cannot be waiting for a
// display (common ones show 60 to 75 frames a second): the presenter paces.
const Uint32 PRESENTER_FASTEST_DISPLAY = 75;
// How long the flips are counted before the presenter decides.
const Uint32 PRESENTER_PROBE_MILLISECONDS = 500;

// Where the frame lies in the window: each frame pixel a factor x factor
// square, the frame's top-left corner at (x, y).
struct Placement {
    int factor;
    int x;
    int y;
};

// 1 when the SDL the game runs on scales its window by itself: sdl12-compat,
// which reports 1.2.50 and later; the classic SDL 1.2 reports 1.2.15 or older.
int sdlScalesItself(const SDL_version& linked);

// The factor NOUGHTS_SCALE's value chooses (a whole number 1 to
// PRESENTER_MAX_FACTOR), or fallback for none or anything else.
int chosenFactor(const char* setting, int fallback);

// The factor for a display of dpi dots per inch: twice the screen at 96 (a
// display at 100 %), and so one for each whole 48, between 1 and
// PRESENTER_MAX_FACTOR (3 times at 144, 4 at 192); PRESENTER_DEFAULT_FACTOR
// when the DPI is not known (0 or less).
int factorForDpi(int dpi);

// A window of the frame scaled by factor: the frame fills it.
Placement windowPlacement(int factor);

// Full screen on a width x height screen: the largest whole factor that fits
// (at least 1), the frame centred; on a screen smaller than the frame, its
// top-left corner at the screen's.
Placement screenPlacement(int width, int height);

// Turns a window point into the frame's point in place; a point outside the
// frame becomes (-1, -1), which is off the board.
void framePoint(const Placement& placement, int& x, int& y);

// Copies frame into window at placement, each pixel a factor x factor square,
// as much of it as the window holds (nothing for a placement left of or above
// the window). Both surfaces have the same pixel format and are locked if they
// need it.
void scaleFrame(SDL_Surface* frame, SDL_Surface* window, const Placement& placement);

// The presenter's one window. Before SDL_Init: reads NOUGHTS_SCALE (on
// Windows, without it, the factor is the display's DPI's), and on an SDL that
// scales by itself passes the factor on to it, if one was chosen.
void startPresenter();

// After SDL_Init, in place of the video mode: on an SDL that scales by itself
// the game's 320 x 240 x 16 mode as before; otherwise a window factor times
// the size and, returned, the 320 x 240 x 16 surface the game draws into.
// Null with SDL's error set when the window cannot be made.
SDL_Surface* openPresentedScreen();

// 1 when flips flips in milliseconds come faster than any display shows
// frames (PRESENTER_FASTEST_DISPLAY a second): the flip does not wait for it.
int flipsOutrunDisplay(int flips, Uint32 milliseconds);

// Shows the frame drawn into screen: SDL_Flip where SDL scales by itself;
// otherwise the scaled copy and the window's update. Then, on the classic SDL
// and wherever the flips are found to outrun the display, a wait so that no
// more than PRESENTER_FRAMES_PER_SECOND frames a second are shown.
void presentFrame(SDL_Surface* screen);

// F11 or Alt+Return: between the window and a borderless window covering the
// screen (its size as SDL gave it before the first mode), the frame scaled by
// the largest whole factor that fits and centred on black. Returns 0 where
// SDL scales by itself and toggles full screen on its own.
int switchPresentedFullScreen();

// Turns a point of the window into the frame's point in place, through the
// placement the frame is shown at now (framePoint); unchanged where SDL
// scales by itself and hands over the frame's points already.
void windowToFramePoint(int& x, int& y);

#endif

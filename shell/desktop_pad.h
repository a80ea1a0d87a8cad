// The desktop's gamepad: sdl12-compat's standard controller layout turned into the handheld's pad buttons.
#ifndef NOUGHTS_SHELL_DESKTOP_PAD_H
#define NOUGHTS_SHELL_DESKTOP_PAD_H

#include <SDL.h>

// Asked for with SDL12COMPAT_USE_GAME_CONTROLLERS, sdl12-compat presents every
// pad that SDL 2's controller database knows in one standard layout: these
// button and axis numbers on joystick 0.
const int STANDARD_A = 0;
const int STANDARD_B = 1;
const int STANDARD_X = 2;
const int STANDARD_Y = 3;
const int STANDARD_BACK = 4;
const int STANDARD_GUIDE = 5;
const int STANDARD_START = 6;
const int STANDARD_LEFT_STICK = 7;
const int STANDARD_RIGHT_STICK = 8;
const int STANDARD_LEFT_SHOULDER = 9;
const int STANDARD_RIGHT_SHOULDER = 10;
const int STANDARD_DPAD_UP = 11;
const int STANDARD_DPAD_DOWN = 12;
const int STANDARD_DPAD_LEFT = 13;
const int STANDARD_DPAD_RIGHT = 14;
const int STANDARD_LEFT_X = 0;
const int STANDARD_LEFT_Y = 1;
const int STANDARD_LEFT_TRIGGER = 4;
const int STANDARD_RIGHT_TRIGGER = 5;

// How far from the middle (of 32767) the left stick must be pushed along an
// axis to count as a direction; both axes past it make a diagonal.
const int STICK_DEAD_ZONE = 10000;
// A trigger counts as pressed from TRIGGER_PRESS on, and as released again
// under TRIGGER_RELEASE, so that a trigger resting near one value never
// flickers between the two.
const int TRIGGER_PRESS = 16384;
const int TRIGGER_RELEASE = 8192;

// What the pad's controls last amounted to.
struct DesktopPad {
    int standardLayout; // 1 when sdl12-compat presents the standard layout
    int dpadUp, dpadDown, dpadLeft, dpadRight;
    int dpadFresh;            // d-pad presses not yet taken effect, one bit each
    int stickX, stickY;       // -1, 0 or 1: the left stick past the dead zone
    int direction;            // the direction button held, or NO_BUTTON
    int leftTrigger, rightTrigger;
};

// A pad at rest; the standard layout is presented when
// SDL12COMPAT_USE_GAME_CONTROLLERS is set to anything but 0 or false.
void startDesktopPad(DesktopPad& pad);

// Turns one event into what the dispatch gets, in out (0 to 3 events), and
// returns their number. In the standard layout, a press or release of a mapped
// button becomes that of its handheld button (A, B, X, Y place; Back is
// Select; Start; the shoulders are L and R; pressing the left stick places;
// the right trigger is volume up, the left one volume down), and the d-pad and
// the left stick become the eight directions. Changes of direction are
// gathered and take effect at once, before the next event that reaches the
// dispatch or when the queue runs empty (settleDesktopPad): the two axes of a
// stick pushed diagonally arrive as two events, and the cursor must take one
// diagonal step, not a straight one first. A change of direction releases the
// old direction's button and presses the new one's. Everything else from the
// pad (unmapped buttons, the right stick, stick and trigger movement that
// changes nothing, hats, balls) is swallowed, so that it cannot repeat a held
// button. Outside the standard layout the pad's buttons pass as they are and
// its axes, hats and balls are swallowed. Events that do not come from the pad
// pass as they are.
int mapDesktopPad(DesktopPad& pad, const SDL_Event& event, SDL_Event out[3]);

// The change of direction still to take effect when the queue runs empty, in
// out (0 to 2 events); returns their number.
int settleDesktopPad(DesktopPad& pad, SDL_Event out[2]);

#endif

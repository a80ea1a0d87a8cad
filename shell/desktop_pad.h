// The desktop's gamepad: the layouts the desktop's SDL presents a pad in, turned into the handheld's pad buttons.
#ifndef NOUGHTS_SHELL_DESKTOP_PAD_H
#define NOUGHTS_SHELL_DESKTOP_PAD_H

#include <SDL.h>

// How the pad's numbers are read.
const int PAD_LAYOUT_RAW = 0;      // as the handheld's own buttons, passed as they are
const int PAD_LAYOUT_STANDARD = 1; // sdl12-compat's standard layout, below
const int PAD_LAYOUT_WINDOWS = 2;  // an XInput pad through winmm, below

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

// The Windows build's SDL 1.2 reads pads through winmm, which has no standard
// layout to ask for: an XInput pad (Xbox-style, most pads sold) comes with
// Windows' own numbers for it. Bit n of winmm's buttons is SDL's button n;
// winmm's X, Y and Z are SDL's axes 0, 1 and 2, each scaled to -32768..32767;
// its point of view is hat 0.
const int WINDOWS_A = 0;
const int WINDOWS_B = 1;
const int WINDOWS_X = 2;
const int WINDOWS_Y = 3;
const int WINDOWS_LEFT_SHOULDER = 4;
const int WINDOWS_RIGHT_SHOULDER = 5;
const int WINDOWS_BACK = 6;
const int WINDOWS_START = 7;
const int WINDOWS_LEFT_STICK = 8;
const int WINDOWS_RIGHT_STICK = 9;
const int WINDOWS_DPAD_HAT = 0;
const int WINDOWS_LEFT_X = 0;
const int WINDOWS_LEFT_Y = 1;
// Both triggers share one axis, at 0 when both rest: the left trigger pulls it
// towards 32767, the right one towards -32768, so both pulled together cancel
// out and count as neither.
const int WINDOWS_TRIGGERS = 2;

// How far from the middle (of 32767) the left stick must be pushed along an
// axis to count as a direction; both axes past it make a diagonal.
const int STICK_DEAD_ZONE = 10000;
// A trigger counts as pressed from TRIGGER_PRESS on, and as released again
// under TRIGGER_RELEASE, so that a trigger resting near one value never
// flickers between the two.
const int TRIGGER_PRESS = 16384;
const int TRIGGER_RELEASE = 8192;

// The most events mapDesktopPad makes of one: a change of direction still to
// take effect (a release and a press) and then the event itself, or on
// Windows the two triggers' changes when their shared axis swings from one
// to the other between two reads.
const int DESKTOP_PAD_EVENTS_MAX = 4;

// What the pad's controls last amounted to.
struct DesktopPad {
    int layout;               // PAD_LAYOUT_RAW, PAD_LAYOUT_STANDARD or PAD_LAYOUT_WINDOWS
    int dpadHeld;             // the d-pad's directions held, SDL_HAT_UP, _DOWN, _LEFT and _RIGHT
    int dpadFresh;            // d-pad presses not yet taken effect, the same bits
    int stickX, stickY;       // -1, 0 or 1: the left stick past the dead zone
    int direction;            // the direction button held, or NO_BUTTON
    int leftTrigger, rightTrigger;
};

// A pad at rest, in the layout this build's SDL presents: on Windows the
// Windows layout; elsewhere the standard layout when
// SDL12COMPAT_USE_GAME_CONTROLLERS is set to anything but 0 or false, else the
// raw numbers. Setting layout afterwards reads the pad in another.
void startDesktopPad(DesktopPad& pad);

// Turns one event into what the dispatch gets, in out (0 to
// DESKTOP_PAD_EVENTS_MAX events), and returns their number. In the standard
// and the Windows layouts, a press or release of a mapped button becomes that
// of its handheld button (A, B, X, Y place; Back is Select; Start; the
// shoulders are L and R; pressing the left stick places), the right trigger
// is volume up and the left one volume down, and the d-pad (on Windows the
// hat) and the left stick become the eight directions. Changes of direction
// are gathered and take effect at once, before the next event that reaches
// the dispatch or when the queue runs empty (settleDesktopPad): the two axes
// of a stick pushed diagonally arrive as two events, and the cursor must take
// one diagonal step, not a straight one first. A change of direction releases
// the old direction's button and presses the new one's. Everything else from
// the pad (unmapped buttons, the right stick, stick and trigger movement that
// changes nothing, other hats, balls) is swallowed, so that it cannot repeat
// a held button. In the raw layout the pad's buttons pass as they are and its
// axes, hats and balls are swallowed. Events that do not come from the pad
// pass as they are.
int mapDesktopPad(DesktopPad& pad, const SDL_Event& event, SDL_Event out[DESKTOP_PAD_EVENTS_MAX]);

// The change of direction still to take effect when the queue runs empty, in
// out (0 to 2 events); returns their number.
int settleDesktopPad(DesktopPad& pad, SDL_Event out[2]);

#endif

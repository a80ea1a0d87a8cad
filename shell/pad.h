// The pad: what each of the handheld's nineteen buttons does while it is held.
#ifndef NOUGHTS_SHELL_PAD_H
#define NOUGHTS_SHELL_PAD_H

#include "game_state.h"

// Pad button numbers as the handheld's SDL joystick 0 reports them.
const int BUTTON_UP = 0;
const int BUTTON_UP_LEFT = 1;
const int BUTTON_LEFT = 2;
const int BUTTON_DOWN_LEFT = 3;
const int BUTTON_DOWN = 4;
const int BUTTON_DOWN_RIGHT = 5;
const int BUTTON_RIGHT = 6;
const int BUTTON_UP_RIGHT = 7;
const int BUTTON_START = 8;
const int BUTTON_SELECT = 9;
const int BUTTON_L = 10;
const int BUTTON_R = 11;
const int BUTTON_A = 12;
const int BUTTON_B = 13;
const int BUTTON_X = 14;
const int BUTTON_Y = 15;
const int BUTTON_VOLUME_UP = 16;
const int BUTTON_VOLUME_DOWN = 17;
const int BUTTON_STICK_PRESS = 18;

// Runs the action of state.heldButton once. Moves are not range-checked here:
// handleEvent clamps the cursor after every event.
void applyHeldButton(GameState& state);

// The press (pressed 1) or release (0) of pad button on joystick 0, as SDL
// reports the handheld's pad: what the desktop's keys, its gamepad and a
// pointer hand the dispatch in the pad's stead.
SDL_Event padButtonEvent(int button, int pressed);

#endif

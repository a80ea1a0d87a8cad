// The pad: what each of the handheld's nineteen buttons does while it is held.
#ifndef NOUGHTS_SHELL_PAD_H
#define NOUGHTS_SHELL_PAD_H

#include "game_state.h"

// Pad button numbers as the handheld's SDL joystick 0 reports them.
constexpr int BUTTON_UP = 0;
constexpr int BUTTON_UP_LEFT = 1;
constexpr int BUTTON_LEFT = 2;
constexpr int BUTTON_DOWN_LEFT = 3;
constexpr int BUTTON_DOWN = 4;
constexpr int BUTTON_DOWN_RIGHT = 5;
constexpr int BUTTON_RIGHT = 6;
constexpr int BUTTON_UP_RIGHT = 7;
constexpr int BUTTON_START = 8;
constexpr int BUTTON_SELECT = 9;
constexpr int BUTTON_L = 10;
constexpr int BUTTON_R = 11;
constexpr int BUTTON_A = 12;
constexpr int BUTTON_B = 13;
constexpr int BUTTON_X = 14;
constexpr int BUTTON_Y = 15;
constexpr int BUTTON_VOLUME_UP = 16;
constexpr int BUTTON_VOLUME_DOWN = 17;
constexpr int BUTTON_STICK_PRESS = 18;

// Runs the action of state.heldButton once. Moves are not range-checked here:
// handleEvent clamps the cursor after every event.
void applyHeldButton(GameState& state);

#endif

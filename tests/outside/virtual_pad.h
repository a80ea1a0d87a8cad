// A virtual standard gamepad for the tests that run the real game: attached to SDL 2 under sdl12-compat, moved by a script.
#pragma once

// Attaches the pad when NOUGHTS_SPY_PAD is set; called once, before the game starts SDL.
void attachVirtualPad();

// Sets the pad's controls that the script gives for the frame just shown.
void runPadScript(long frame);

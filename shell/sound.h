// Music and volume: the looping tune, the eleven volume steps and the bar that shows them.
#ifndef NOUGHTS_SHELL_SOUND_H
#define NOUGHTS_SHELL_SOUND_H

#include "game_state.h"

// Highest volume step; the mixer gets volumeLevel * VOLUME_STEP out of 128.
const int VOLUME_MAX_LEVEL = 10;
const int VOLUME_STEP = 12;
// The level a game starts at.
const int VOLUME_START_LEVEL = 5;

// Opens the audio device and starts the music looping. A failure prints its
// message on standard output and the game goes on without music.
void startAudio();

// Clamps volumeLevel to 0..10 and hands it to the mixer; every idle step.
void updateVolume(GameState& state);

// One 5 x 5 square per volume step along the bottom-left of the screen.
void drawVolumeBar(GameState& state);

void closeAudio();

#endif

// Music and volume: the looping tune, the eleven volume steps and the bar that shows them.
#include "sound.h"

#include <SDL_mixer.h>
#include <stdio.h>

#include "layout.h"

void startAudio()
{
    // A device that does not open shows up as the load or play failure below.
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 2048);
    // Loaded once and never freed: it plays until the process image is replaced.
    Mix_Music* music = Mix_LoadMUS("data/zubMelody.wav");
    if (music == NULL) {
        // The message keeps its historical file name whatever file was asked for.
        printf("Mix_LoadMUS(\"music.mp3\"): %s\n", SDL_GetError());
        // Flushed at once: the hand-off replaces the process without flushing.
        fflush(stdout);
    }
    // Called even without music, so that its failure is reported as well.
    if (Mix_PlayMusic(music, -1) == -1) {
        printf("Mix_PlayMusic: %s\n", SDL_GetError());
        fflush(stdout);
    }
}

void updateVolume(GameState& state)
{
    if (state.volumeLevel > VOLUME_MAX_LEVEL)
        state.volumeLevel = VOLUME_MAX_LEVEL;
    else if (state.volumeLevel < 0)
        state.volumeLevel = 0;
    Mix_VolumeMusic(state.volumeLevel * VOLUME_STEP);
}

void drawVolumeBar(GameState& state)
{
    for (int k = 0; k < state.volumeLevel; k++) {
        SDL_Rect square;
        square.x = static_cast<Sint16>(VOLUME_BAR_X + VOLUME_SQUARE_PITCH * k);
        square.y = VOLUME_BAR_Y;
        square.w = VOLUME_SQUARE_SIZE;
        square.h = VOLUME_SQUARE_SIZE;
        SDL_FillRect(state.screen, &square, VOLUME_BAR_PIXEL);
    }
}

void closeAudio()
{
    Mix_CloseAudio();
}

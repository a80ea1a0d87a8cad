// The scenes whose frames are counted, set up by the game's own start-up of screen and pictures.
#ifndef NOUGHTS_BENCH_FRAME_SCENE_H
#define NOUGHTS_BENCH_FRAME_SCENE_H

#include "game_state.h"

struct Scene {
    const char* name;
    const char* what;
    int cells[9]; // index = column * 3 + row
    int volumeLevel;
};

extern const Scene SCENES[4];

// The scene called name, or null.
const Scene* findScene(const char* name);

// The picture dir/name as the loader returns it; ends the program if it cannot.
SDL_Surface* loadScenePicture(const char* dir, const char* name);

// SDL's dummy video driver, then the game's start-up (video mode, the pictures
// of dir, a fresh game), then the scene's board, cursor (bottom-right) and
// volume. 1 on success.
int setUpScene(GameState& state, const char* dir, const Scene& scene);

#endif

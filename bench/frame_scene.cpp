// The scenes whose frames are counted, set up by the game's own start-up of screen and pictures.
#include "frame_scene.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "startup.h"

const Scene SCENES[4] = {
    {"opening", "an X and an O, the cursor, volume 5", {1, 0, 0, 0, 2, 0, 0, 0, 0}, 5},
    {"full", "nine marks, no line, the cursor, volume 10", {1, 2, 1, 2, 1, 1, 2, 1, 2}, 10},
    {"won", "five marks, the win banner, volume 5", {1, 2, 0, 1, 2, 0, 1, 0, 0}, 5},
    {"lost", "nine marks, the lose banner, volume 10", {1, 1, 2, 2, 2, 1, 2, 1, 1}, 10},
};

const Scene* findScene(const char* name)
{
    for (const Scene& scene : SCENES)
        if (std::strcmp(scene.name, name) == 0)
            return &scene;
    return nullptr;
}

// Plain C strings, so that the console build links the drivers without a C++ runtime.
SDL_Surface* loadScenePicture(const char* dir, const char* name)
{
    char path[4096];
    std::snprintf(path, sizeof path, "%s/%s", dir, name);
    SDL_Surface* image = IMG_Load(path);
    if (image == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path, SDL_GetError());
        std::exit(1);
    }
    return image;
}

int setUpScene(GameState& state, const char* dir, const Scene& scene)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 0;
    }
    // The game's own video mode, pictures and fresh game.
    state = GameState{};
    state.screen = openScreen();
    if (state.screen == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return 0;
    }
    if (!startGame(state, dir))
        return 0;
    for (int i = 0; i < 9; ++i)
        state.board[i] = scene.cells[i];
    state.cursorCol = 2;
    state.cursorRow = 2;
    state.volumeLevel = scene.volumeLevel;
    return 1;
}

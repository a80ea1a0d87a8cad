// The scenes whose frames are counted, and the game's own start-up of screen and pictures for them.
#include "frame_scene.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    state = GameState{};
    // The same video mode, pictures and rectangles as the game's start-up.
    state.screen = SDL_SetVideoMode(320, 240, 16, SDL_SRCALPHA);
    if (state.screen == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return 0;
    }
    state.loseImage = loadScenePicture(dir, "loose.png");
    state.winImage = loadScenePicture(dir, "win.png");
    state.backgroundImage = loadScenePicture(dir, "bg.png");
    state.cursorImage = loadScenePicture(dir, "pen.png");
    state.playerImage = loadScenePicture(dir, "x.png");
    state.computerImage = loadScenePicture(dir, "o.png");
    state.overlayRect = {60, 45, 200, 150};
    state.backgroundRect = {0, 0, static_cast<Uint16>(state.backgroundImage->w),
                            static_cast<Uint16>(state.backgroundImage->h)};
    state.cursorRect = {70, 60, static_cast<Uint16>(state.cursorImage->w), static_cast<Uint16>(state.cursorImage->h)};
    for (int i = 0; i < 9; ++i)
        state.board[i] = scene.cells[i];
    state.cursorCol = 2;
    state.cursorRow = 2;
    state.volumeLevel = scene.volumeLevel;
    return 1;
}

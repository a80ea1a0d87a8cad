// Draws one scene's frame twice with the game's own drawFrame, for counting ARM instructions under qemu-arm (tools/arm-count.sh).
//
//   arm_frame_cost DATA_DIR SCENE     SCENE: opening, full, won or lost
//
// The first call builds SDL's colour maps, which the game pays once; the
// instruction counter reports each call, and the second is the frame's cost.
// The scenes match bench/frame_cost.cpp, so the ARM and x86-64 figures compare.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board.h"
#include "frame.h"
#include "game_state.h"

namespace {

struct Scene {
    const char* name;
    int cells[9]; // index = column * 3 + row
    int volumeLevel;
};

const Scene SCENES[] = {
    {"opening", {1, 0, 0, 0, 2, 0, 0, 0, 0}, 5},
    {"full", {1, 2, 1, 2, 1, 1, 2, 1, 2}, 10},
    {"won", {1, 2, 0, 1, 2, 0, 1, 0, 0}, 5},
    {"lost", {1, 1, 2, 2, 2, 1, 2, 1, 1}, 10},
};

SDL_Surface* load(const std::string& dir, const char* name)
{
    SDL_Surface* image = IMG_Load((dir + "/" + name).c_str());
    if (image == nullptr) {
        std::fprintf(stderr, "cannot load %s/%s: %s\n", dir.c_str(), name, SDL_GetError());
        std::exit(1);
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    const Scene* scene = nullptr;
    for (const Scene& candidate : SCENES) {
        if (argc == 3 && std::strcmp(candidate.name, argv[2]) == 0)
            scene = &candidate;
    }
    if (scene == nullptr) {
        std::fprintf(stderr, "usage: %s DATA_DIR opening|full|won|lost\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    GameState state = {};
    // The game's own video mode, pictures and rectangles.
    state.screen = SDL_SetVideoMode(320, 240, 16, SDL_SRCALPHA);
    if (state.screen == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return 1;
    }
    std::string dir = argv[1];
    state.loseImage = load(dir, "loose.png");
    state.winImage = load(dir, "win.png");
    state.backgroundImage = load(dir, "bg.png");
    state.cursorImage = load(dir, "pen.png");
    state.playerImage = load(dir, "x.png");
    state.computerImage = load(dir, "o.png");
    state.overlayRect = {60, 45, 200, 150};
    state.backgroundRect = {0, 0, static_cast<Uint16>(state.backgroundImage->w),
                            static_cast<Uint16>(state.backgroundImage->h)};
    state.cursorRect = {70, 60, static_cast<Uint16>(state.cursorImage->w), static_cast<Uint16>(state.cursorImage->h)};
    for (int i = 0; i < 9; ++i)
        state.board[i] = scene->cells[i];
    state.cursorCol = 2;
    state.cursorRow = 2;
    state.volumeLevel = scene->volumeLevel;

    drawFrame(state);
    drawFrame(state);
    SDL_Flip(state.screen);
    SDL_Quit();
    return 0;
}

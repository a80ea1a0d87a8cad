// Draws one scene's frame twice with the game's own drawFrame, for counting ARM instructions under qemu-arm (tools/armel-count.sh).
//
//   arm_frame_cost DATA_DIR SCENE     SCENE: opening, full, won or lost
//
// The first call builds SDL's colour maps, which the game pays once; the
// instruction counter reports each call, and the second is the frame's cost.
// The scenes are those of bench/frame_scene.cpp, which frame_cost draws too,
// so the ARM and x86-64 figures compare.
#include <SDL.h>

#include <cstdio>

#include "board.h"
#include "frame.h"
#include "frame_scene.h"
#include "game_state.h"

int main(int argc, char** argv)
{
    const Scene* scene = argc == 3 ? findScene(argv[2]) : nullptr;
    if (scene == nullptr) {
        std::fprintf(stderr, "usage: %s DATA_DIR opening|full|won|lost\n", argv[0]);
        return 2;
    }
    GameState state;
    if (!setUpScene(state, argv[1], *scene))
        return 1;

    drawFrame(state);
    drawFrame(state);
    SDL_Flip(state.screen);
    SDL_Quit();
    return 0;
}

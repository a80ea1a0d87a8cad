// One turn of the console game's loop while the touchscreen floods: the events drained (the pad and up to 16 touch samples a poll) and the costliest frame, for counting ARM instructions under qemu-arm (tools/gp2x-count.sh).
//
//   qemu-arm -L ROOT touch_frame_cost DATA_DIR
//
// ROOT/dev/GPIO stands in for the pad and ROOT/dev/touchscreen/wm97xx, a
// regular file, for the touchscreen: a release, a touch, then the touch held
// with jitter for far more samples than one poll reads. The first turn reports
// the touch (the game's pointer would swallow it) and draws a warm-up frame;
// the driver rests at its next poll. The second turn reads 16 held samples
// and draws the lost scene (nine marks and the lose banner): the turn counted.
#include <SDL.h>

#include <cstdio>

#include "frame.h"
#include "frame_scene.h"
#include "game_state.h"

void touchTurn(GameState& state) __attribute__((noinline));
void touchTurn(GameState& state)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    drawFrame(state);
}

int main(int argc, char** argv)
{
    const Scene* scene = findScene("lost");
    if (argc != 2 || scene == nullptr) {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    GameState state;
    if (!setUpScene(state, argv[1], *scene))
        return 1;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0 || SDL_JoystickOpen(0) == nullptr) {
        std::fprintf(stderr, "no pad: %s\n", SDL_GetError());
        return 1;
    }
    touchTurn(state);
    touchTurn(state);
    SDL_Quit();
    return 0;
}

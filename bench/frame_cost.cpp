// Instructions spent drawing one frame with the game's own drawFrame, counted by callgrind, for several picture sets and scenes.
//
//   frame_cost measure DATA_DIR SCENE   draws one warm-up frame, then one frame with callgrind collecting
//   frame_cost report DATA_DIR...       runs `measure` under valgrind for every scene and prints a table
#include <SDL.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "board.h"
#include "frame.h"
#include "frame_scene.h"
#include "game_state.h"

namespace {

int measure(const std::string& dir, const Scene& scene)
{
    GameState state;
    if (!setUpScene(state, dir.c_str(), scene))
        return 1;

    // The first blit of each picture builds SDL's colour map; the game pays that once.
    drawFrame(state);
    CALLGRIND_TOGGLE_COLLECT;
    drawFrame(state);
    CALLGRIND_TOGGLE_COLLECT;
    SDL_Flip(state.screen);
    SDL_Quit();
    return 0;
}

// Describes how the loader hands the background and the marks to the game.
std::string formats(const std::string& dir)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    std::string text;
    for (const char* name : {"bg.png", "x.png", "pen.png", "win.png"}) {
        SDL_Surface* image = loadScenePicture(dir.c_str(), name);
        const char* kind = image->format->BitsPerPixel == 8 ? "palette"
                           : image->format->Amask != 0      ? "RGBA"
                                                            : "RGB";
        text += std::string(text.empty() ? "" : ", ") + name + " " + kind +
                ((image->flags & SDL_SRCCOLORKEY) ? "+key" : "");
        SDL_FreeSurface(image);
    }
    SDL_Quit();
    return text;
}

long long collected(const std::string& self, const std::string& dir, const Scene& scene)
{
    std::string log = "frame_cost_callgrind.log";
    std::string command = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/dev/null --log-file=" +
                          log + " '" + self + "' measure '" + dir + "' " + scene.name;
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        return -1;
    }
    std::ifstream in(log);
    std::string line;
    long long total = -1;
    while (std::getline(in, line)) {
        size_t at = line.find("Collected : ");
        if (at != std::string::npos) {
            total = std::atoll(line.c_str() + at + 12);
        }
    }
    std::remove(log.c_str());
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "measure") == 0) {
        if (const Scene* scene = findScene(argv[3]))
            return measure(argv[2], *scene);
    }
    if (argc >= 3 && std::strcmp(argv[1], "report") == 0) {
        std::printf("| pictures | formats as loaded |");
        for (const Scene& scene : SCENES) {
            std::printf(" %s |", scene.name);
        }
        std::printf("\n|---|---|");
        for (size_t i = 0; i < sizeof SCENES / sizeof SCENES[0]; ++i) {
            std::printf("---:|");
        }
        std::printf("\n");
        for (int d = 2; d < argc; ++d) {
            std::string dir = argv[d];
            std::printf("| %s | %s |", dir.substr(dir.find_last_of('/') + 1).c_str(), formats(dir).c_str());
            for (const Scene& scene : SCENES) {
                std::printf(" %lld |", collected(argv[0], dir, scene));
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        std::printf("\nScenes (cursor on the bottom-right cell):\n");
        for (const Scene& scene : SCENES) {
            std::printf("- %s: %s\n", scene.name, scene.what);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: %s measure DATA_DIR SCENE | report DATA_DIR...\n", argv[0]);
    return 2;
}

// Instructions spent drawing one frame with the game's own drawFrame, counted by callgrind, for several picture sets and scenes.
//
//   frame_cost measure DATA_DIR SCENE   draws one warm-up frame, then one frame with callgrind collecting
//   frame_cost report DATA_DIR...       runs `measure` under valgrind for every scene and prints a table
#include <SDL.h>
#include <SDL_image.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "board.h"
#include "frame.h"
#include "game_state.h"

namespace {

struct Scene {
    const char* name;
    const char* what;
    int cells[9];
    int volumeLevel;
};

// Boards as cell values, index = column * 3 + row.
const Scene SCENES[] = {
    {"opening", "an X and an O, the cursor, volume 5", {1, 0, 0, 0, 2, 0, 0, 0, 0}, 5},
    {"full", "nine marks, no line, the cursor, volume 10", {1, 2, 1, 2, 1, 1, 2, 1, 2}, 10},
    {"won", "five marks, the win banner, volume 5", {1, 2, 0, 1, 2, 0, 1, 0, 0}, 5},
    {"lost", "nine marks, the lose banner, volume 10", {1, 1, 2, 2, 2, 1, 2, 1, 1}, 10},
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

int measure(const std::string& dir, const Scene& scene)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    GameState state = {};
    // The same video mode and loading as the game's start-up.
    state.screen = SDL_SetVideoMode(320, 240, 16, SDL_SRCALPHA);
    if (state.screen == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return 1;
    }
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
    for (int i = 0; i < 9; ++i) {
        state.board[i] = scene.cells[i];
    }
    state.cursorCol = 2;
    state.cursorRow = 2;
    state.volumeLevel = scene.volumeLevel;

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
        SDL_Surface* image = load(dir, name);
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
        for (const Scene& scene : SCENES) {
            if (std::strcmp(scene.name, argv[3]) == 0) {
                return measure(argv[2], scene);
            }
        }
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

// Runs the real game from outside: a working folder per case, the spy preloaded, the outcome and the last frame read back.
#ifndef NOUGHTS_TESTS_OUTSIDE_RUN_GAME_H
#define NOUGHTS_TESTS_OUTSIDE_RUN_GAME_H

#include <SDL.h>

#include <string>
#include <vector>

// The handheld's menu program, which the game hands the console back to.
extern const char* const MENU_PROGRAM;
// What the spy logs at that hand-off, which it records instead of running.
extern const char* const HAND_OFF;

struct GameOptions {
    // NAME=value sets a variable for the game, a bare NAME removes it.
    std::vector<std::string> environment;
    // Events the spy pushes after given frames (see tests/outside/spy.cpp).
    std::string script;
    // Send SIGTERM, which SDL turns into SDL_QUIT, once the first frame is shown.
    int terminateAfterFirstFrame = 0;
    // 0 runs the game as it is, without the spy: its hand-off is then real.
    int preloadSpy = 1;
    int seconds = 30;
};

struct GameOutcome {
    int exited;   // ended by returning or exiting
    int status;   // its exit status
    int signal;   // the signal that ended it, or 0
    int timedOut; // it had to be killed
    std::string out;
    std::string err;
    std::string spyLog;
};

// A fresh working folder for the case with the game's data/: a copy of the
// file to be broken (if any), links to the others.
std::string makeWorkDir(const std::string& name, const std::string& fileToBreak = "");

// Starts the game in dir under SDL's dummy drivers with the spy, waits for it.
GameOutcome runGame(const std::string& dir, const GameOptions& options);

// The screen the spy saved at the hand-off, or null.
SDL_Surface* lastFrame(const std::string& dir);

// The frame the game should show for a board without a line: background,
// marks, cursor and the volume bar, composed from dir's pictures. The places
// drawn are added to covered: a background smaller than the screen leaves the
// rest as the screen's memory happened to be, which no test can expect.
SDL_Surface* composeFrame(const std::string& dir, const int* board, int cursorCol, int cursorRow,
                          int volumeLevel, std::vector<SDL_Rect>& covered);

// The same for a board with a line: the banner (a picture of dir's data/, such
// as "win.png") drawn at the overlay's corner instead of the cursor.
SDL_Surface* composeEndFrame(const std::string& dir, const int* board, const char* banner, int volumeLevel,
                             std::vector<SDL_Rect>& covered);

// Pixels inside the covered places where the two frames differ by more than a
// rounding step; -1 when they differ in size.
long differingPixels(SDL_Surface* a, SDL_Surface* b, const std::vector<SDL_Rect>& covered);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// An 8-bit palette PNG filled with one colour, with a frame of a second one.
void writePng(const std::string& path, int width, int height);

// A WAV header for the given format tag and sample size, with data bytes.
std::string wavFile(int formatTag, int channels, int rate, int bitsPerSample, int dataBytes);

#endif

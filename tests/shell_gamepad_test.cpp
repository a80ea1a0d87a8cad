// A whole game played with a virtual standard gamepad through the real game: SDL 2's virtual joystick under sdl12-compat's controller layout, the frames held against composed ones.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "board.h"
#include "run_game.h"

namespace {

// After frame N the spy sets the pad's controls (tests/outside/virtual_pad.cpp);
// frame N + 1 shows what they did.
const char* const PAD_SCRIPT =
    "2:dpright=1;3:dpright=0;"                       // right
    "4:leftx=30000,lefty=30000;5:leftx=0,lefty=0;"   // the stick down-right: one diagonal step
    "6:dpleft=1;"                                    // left, held on
    "7:leftx=6000,lefty=-7000;8:leftx=-9000,lefty=9000,rightx=30000;" // noise while it is held
    "9:dpleft=0,leftx=0,lefty=0,rightx=0;"
    "10:a=1;11:a=0;"                                 // place: the computer answers top-left
    "12:righttrigger=32767;13:righttrigger=0;14:righttrigger=32767;15:righttrigger=0;"
    "16:lefttrigger=32767;17:lefttrigger=0;"         // louder twice, quieter once
    "18:back=1;19:back=0;"                           // new game
    "20:leftx=-30000,lefty=-30000;21:leftx=0,lefty=0;"
    "22:b=1;23:b=0;"                                 // X top-left, O below it
    "24:dpdown=1;25:dpdown=0;26:dpdown=1;27:dpdown=0;"
    "28:x=1;29:x=0;"                                 // X bottom-left, O top-middle
    "30:dpup=1,dpright=1;31:dpup=0,dpright=0;"       // the d-pad up-right: one diagonal step
    "32:y=1;33:y=0;"                                 // X in the middle, O bottom-middle
    "34:leftx=30000,lefty=-30000;35:leftx=0,lefty=0;"
    "36:leftstick=1;37:leftstick=0;"                 // X top-right: the diagonal line wins
    "38:start=1";                                    // quit

struct Shot {
    int frame;
    const char* what;
    Board board; // index column * 3 + row
    int cursorCol, cursorRow;
    int volumeLevel;
    const char* banner;
};

const Shot SHOTS[] = {
    {3, "the d-pad moved right", {}, 1, 0, 5, nullptr},
    {5, "the stick pushed down-right took one diagonal step", {}, 2, 1, 5, nullptr},
    {7, "the d-pad moved left", {}, 1, 1, 5, nullptr},
    {9, "stick noise while left is held moved nothing", {}, 1, 1, 5, nullptr},
    {11, "A placed and the computer answered", {2, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 1, 5, nullptr},
    {17, "the triggers set the volume", {2, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 1, 6, nullptr},
    {19, "Back started a new game", {}, 1, 1, 6, nullptr},
    {31, "B, the d-pad and X played; the d-pad's up-right took one diagonal step",
     {1, 2, 1, 2, 0, 0, 0, 0, 0}, 1, 1, 6, nullptr},
    {37, "Y and the stick's press completed the diagonal", {1, 2, 1, 2, 1, 2, 1, 0, 0}, 0, 0, 6, "win.png"},
};

std::string shotList()
{
    std::string list;
    for (const Shot& shot : SHOTS)
        list += (list.empty() ? "" : ",") + std::to_string(shot.frame);
    return list;
}

SDL_Surface* expectedFrame(const std::string& dir, const Shot& shot, int cursorCol, int cursorRow,
                           std::vector<SDL_Rect>& covered)
{
    if (shot.banner != nullptr)
        return composeEndFrame(dir, shot.board, shot.banner, shot.volumeLevel, covered);
    return composeFrame(dir, shot.board, cursorCol, cursorRow, shot.volumeLevel, covered);
}

TEST(Gamepad, AVirtualStandardControllerPlaysAWholeGame)
{
    std::string dir = makeWorkDir("gamepad");
    // The desktop edition of the background, as tools/play.sh and the install use.
    ASSERT_EQ(unlink((dir + "/data/bg.png").c_str()), 0);
    ASSERT_EQ(symlink((std::string(NOUGHTS_DATA_DIR) + "/desktop/bg.png").c_str(), (dir + "/data/bg.png").c_str()), 0);
    GameOptions options;
    options.environment = {"SDL12COMPAT_USE_GAME_CONTROLLERS=1", std::string("NOUGHTS_SPY_PAD=") + PAD_SCRIPT,
                           "NOUGHTS_SPY_SHOTS=" + shotList()};
    GameOutcome outcome = runGame(dir, options);
    ASSERT_FALSE(outcome.timedOut) << "Start did not end the game";
    ASSERT_EQ(outcome.signal, 0) << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "");
    // Start pressed after frame 38: one more frame, then the hand-off.
    EXPECT_EQ(outcome.spyLog, std::string("flip 1\n") + HAND_OFF + "flips 39\n");

    for (const Shot& shot : SHOTS) {
        SCOPED_TRACE("frame " + std::to_string(shot.frame) + ": " + shot.what);
        std::string path = dir + "/frame-" + std::to_string(shot.frame) + ".bmp";
        SDL_Surface* shown = SDL_LoadBMP(path.c_str());
        ASSERT_NE(shown, nullptr) << path << " was not saved";
        std::vector<SDL_Rect> covered;
        SDL_Surface* expected = expectedFrame(dir, shot, shot.cursorCol, shot.cursorRow, covered);
        EXPECT_EQ(differingPixels(shown, expected, covered), 0) << "see " << path;
        SDL_FreeSurface(expected);
        // The same frame with the cursor one cell off must not pass: the
        // comparison tells the places apart.
        if (shot.banner == nullptr) {
            std::vector<SDL_Rect> elsewhere;
            SDL_Surface* wrong = expectedFrame(dir, shot, shot.cursorCol == 0 ? 1 : shot.cursorCol - 1,
                                               shot.cursorRow, elsewhere);
            EXPECT_GT(differingPixels(shown, wrong, elsewhere), 100);
            SDL_FreeSurface(wrong);
        }
        SDL_FreeSurface(shown);
    }
    SDL_Surface* last = lastFrame(dir);
    ASSERT_NE(last, nullptr) << "no frame was saved at the hand-off";
    std::vector<SDL_Rect> covered;
    SDL_Surface* expected = expectedFrame(dir, SHOTS[sizeof SHOTS / sizeof SHOTS[0] - 1], 0, 0, covered);
    EXPECT_EQ(differingPixels(last, expected, covered), 0) << "the last frame still shows the win";
    SDL_FreeSurface(expected);
    SDL_FreeSurface(last);
}

// Without sdl12-compat's controller layout the pad's own numbers reach the
// game as they always did (this pad's button 6, its Back, is the handheld's
// right), and its axes and hat, which would repeat the held button, are
// swallowed.
TEST(Gamepad, WithoutTheStandardLayoutThePadsOwnButtonsPassAndItsAxesAreSwallowed)
{
    std::string dir = makeWorkDir("gamepad-raw");
    GameOptions options;
    options.environment = {"SDL12COMPAT_USE_GAME_CONTROLLERS",
                           "NOUGHTS_SPY_PAD=2:back=1;3:leftx=20000;4:lefty=-20000,dpdown=1;5:back=0"};
    options.script = "6:q";
    GameOutcome outcome = runGame(dir, options);
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, 1);
    SDL_Surface* last = lastFrame(dir);
    ASSERT_NE(last, nullptr);
    Board empty = {};
    std::vector<SDL_Rect> covered;
    SDL_Surface* expected = composeFrame(dir, empty, 1, 0, 5, covered);
    EXPECT_EQ(differingPixels(last, expected, covered), 0) << "see " << dir << "/last-frame.bmp";
    SDL_FreeSurface(expected);
    SDL_FreeSurface(last);
}

} // namespace

// The real game without its devices: no pad (keys and quit still work), no sound device (it plays silently), no display (a message and status 1).
#include <gtest/gtest.h>

#include <SDL.h>

#include <regex>
#include <ostream>
#include <string>

#include "board.h"
#include "opponent.h"
#include "run_game.h"

namespace {

// The last frame holds the X at (column, 0), the computer's reply and the cursor there.
void expectOneMoveShown(const std::string& dir, int column)
{
    Board board = {};
    board[column * 3] = MARK_PLAYER;
    int reply = chooseMove(MARK_COMPUTER, board);
    ASSERT_GE(reply, 0);
    board[reply] = MARK_COMPUTER;
    std::vector<SDL_Rect> covered;
    SDL_Surface* expected = composeFrame(dir, board, column, 0, 5, covered);
    SDL_Surface* shown = lastFrame(dir);
    ASSERT_NE(shown, nullptr) << "no frame was saved at the hand-off";
    EXPECT_EQ(differingPixels(shown, expected, covered), 0) << "see " << dir << "/last-frame.bmp";
    SDL_FreeSurface(expected);
    SDL_FreeSurface(shown);
}

TEST(NoPad, TheDesktopKeysStillPlay)
{
    std::string dir = makeWorkDir("devices-no-pad-keys");
    GameOptions options;
    options.environment = {"NOUGHTS_SPY_NO_JOYSTICK=1"};
    // Right arrow (275), then Space (32) to place; later the window's close.
    options.script = "2:kd275,ku275,kd32,ku32;4:q";
    GameOutcome outcome = runGame(dir, options);
    ASSERT_FALSE(outcome.timedOut);
    ASSERT_EQ(outcome.signal, 0) << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.spyLog, std::string("flip 1\n") + HAND_OFF + "flips 5\n");
    expectOneMoveShown(dir, 1);
}

TEST(NoPad, AQuitStillHandsOff)
{
    std::string dir = makeWorkDir("devices-no-pad-quit");
    GameOptions options;
    options.environment = {"NOUGHTS_SPY_NO_JOYSTICK=1"};
    options.terminateAfterFirstFrame = 1; // SDL turns SIGTERM into SDL_QUIT
    GameOutcome outcome = runGame(dir, options);
    ASSERT_FALSE(outcome.timedOut);
    ASSERT_EQ(outcome.signal, 0) << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(std::regex_match(outcome.spyLog, std::regex(std::string("flip 1\n") + HAND_OFF + "flips [0-9]+\n")))
        << outcome.spyLog;
}

TEST(NoSoundDevice, TheGamePlaysSilently)
{
    std::string dir = makeWorkDir("devices-no-sound");
    GameOptions options;
    options.environment = {"SDL_AUDIODRIVER=no-such-sound-driver"};
    options.script = "2:jd12,ju12;4:q";
    GameOutcome outcome = runGame(dir, options);
    ASSERT_FALSE(outcome.timedOut);
    ASSERT_EQ(outcome.signal, 0) << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    // The music cannot load or play without a device: both messages, and on.
    EXPECT_TRUE(std::regex_match(outcome.out,
                                 std::regex("Mix_LoadMUS\\(\"music\\.mp3\"\\): [^\n]+\nMix_PlayMusic: [^\n]+\n")))
        << outcome.out;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.spyLog, std::string("flip 1\n") + HAND_OFF + "flips 5\n");
    expectOneMoveShown(dir, 0);
}

struct NoDisplay {
    std::string name;
    std::vector<std::string> environment;
};

// Test names in ctest show the case, not its bytes.
void PrintTo(const NoDisplay& value, std::ostream* out)
{
    *out << value.name;
}

class NoDisplays : public testing::TestWithParam<NoDisplay> {};

TEST_P(NoDisplays, SayWhyAndReturnOne)
{
    std::string dir = makeWorkDir("devices-no-display-" + GetParam().name);
    GameOptions options;
    options.environment = GetParam().environment;
    GameOutcome outcome = runGame(dir, options);
    ASSERT_FALSE(outcome.timedOut) << "the game ran without a display";
    ASSERT_EQ(outcome.signal, 0) << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    // SDL's Wayland probe may print its own complaint first.
    EXPECT_TRUE(std::regex_match(
        outcome.err, std::regex("(error: [^\n]*\n)*SDL could not (be initialized|set videomode 320x240): [^\n]+\n")))
        << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.spyLog, "") << "no frame and no hand-off without a display";
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, NoDisplays,
    testing::Values(NoDisplay{"X11WithoutServer", {"SDL_VIDEODRIVER=x11", "DISPLAY", "WAYLAND_DISPLAY"}},
                    NoDisplay{"NoDriverChosen", {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}},
                    NoDisplay{"X11ServerGone", {"SDL_VIDEODRIVER=x11", "DISPLAY=:199", "WAYLAND_DISPLAY"}},
                    NoDisplay{"UnknownDriver", {"SDL_VIDEODRIVER=no-such-video-driver"}}),
    [](const testing::TestParamInfo<NoDisplay>& display) { return display.param.name; });

} // namespace

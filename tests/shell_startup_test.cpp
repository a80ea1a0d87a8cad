// The real game's start-up failures, music failures and hand-off, seen from outside under SDL's dummy drivers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

// Loose.png stands first because the test without any picture expects that name in the message.
// That test also copies the list by a fixed length of 6, so a name added here needs that number
// raised too.
const char* const PICTURES[] = {"loose.png", "win.png", "bg.png", "pen.png", "x.png", "o.png"};
// A regular expression, not plain text: the brackets and the dot are escaped, and each [^\n]+
// stands for SDL's error text up to the end of its line.
const char* const MUSIC_MESSAGES = "Mix_LoadMUS\\(\"music\\.mp3\"\\): [^\n]+\nMix_PlayMusic: [^\n]+\n";

// The pattern must cover the whole text, so one extra line before or after the expected message
// fails the test.
int matches(const std::string& text, const std::string& pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

// A working folder whose data/ lacks the named files.
std::string workDirWithout(const std::string& name, const std::vector<std::string>& missing)
{
    std::string dir = makeWorkDir("startup-" + name);
    // A name that is not in data/ makes unlink fail and is reported, so a misspelt entry cannot
    // pass for a missing file.
    for (const std::string& file : missing)
        EXPECT_EQ(unlink((dir + "/data/" + file).c_str()), 0) << file;
    return dir;
}

TEST(Startup, VideoThatCannotStartIsOneLineOnStderrStatusOneAndNoHandOff)
{
    const struct {
        const char* name;
        const char* setting;
        const char* message;
    } cases[] = {
        {"no-video-driver", "SDL_VIDEODRIVER=no-such-driver", "SDL could not be initialized: [^\n]+\n"},
        {"no-video-mode", "NOUGHTS_SPY_NO_VIDEO=1", "SDL could not set videomode 320x240: spy refused the video mode\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameOptions options;
        options.environment = {c.setting};
        GameOutcome outcome = runGame(workDirWithout(c.name, {}), options);
        ASSERT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(matches(outcome.err, c.message)) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        // Even the closing "flips" count, which the other logs carry after the hand-off, must be
        // absent.
        EXPECT_EQ(outcome.spyLog, "") << "no frame and no hand-off";
    }
}

TEST(Startup, AMissingPictureIsNamedThenTheGameHandsOff)
{
    for (const char* missing : PICTURES) {
        SCOPED_TRACE(missing);
        GameOutcome outcome = runGame(workDirWithout(std::string("missing-") + missing, {missing}), GameOptions());
        ASSERT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, 1);
        // The name becomes part of a pattern, so its dot is escaped first: bg.png turns into
        // bg\.png, where the dot matches only a dot.
        EXPECT_TRUE(matches(outcome.err, "Could not load data/" + std::regex_replace(missing, std::regex("\\."), "\\.") +
                                             ": [^\n]+\n"))
            << outcome.err;
        // The count is known here, so the log is compared exactly: a picture fails to load before
        // the first flip.
        EXPECT_EQ(outcome.spyLog, std::string(HAND_OFF) + "flips 0\n");
    }
}

TEST(Startup, WithoutAnyPictureTheFirstLoadedIsNamed)
{
    std::vector<std::string> all(PICTURES, PICTURES + 6);
    GameOutcome outcome = runGame(workDirWithout("no-pictures", all), GameOptions());
    EXPECT_TRUE(matches(outcome.err, "Could not load data/loose\\.png: [^\n]+\n")) << outcome.err;
}

TEST(Startup, OnceTheMenuProgramHasTakenOverItsStatusIsTheProcesssStatus)
{
    GameOptions options;
    // 7 differs from the 1 that a failed start gives, so it can only have come from the program
    // that took over.
    options.environment = {"NOUGHTS_SPY_EXIT=7"};
    GameOutcome outcome = runGame(workDirWithout("missing-picture-menu-runs", {"loose.png"}), options);
    EXPECT_EQ(outcome.status, 7);
}

TEST(Startup, WithoutAMenuProgramTheRealHandOffFailsAndTheStatusIsOne)
{
    // F_OK asks only whether the file exists, not whether it can be run.
    if (access(MENU_PROGRAM, F_OK) == 0)
        GTEST_SKIP() << "this machine has a menu program, so the real hand-off would start it";
    GameOptions options;
    options.preloadSpy = 0;
    GameOutcome outcome = runGame(workDirWithout("missing-picture-no-spy", {"loose.png"}), options);
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(matches(outcome.err, "Could not load data/loose\\.png: [^\n]+\n")) << outcome.err;
}

TEST(Startup, MissingMusicPrintsBothMessagesInOrderAndTheGameGoesOnUntilAskedToQuit)
{
    GameOptions options;
    options.environment = {"NOUGHTS_SPY_EXIT=3"};
    options.terminateAfterFirstFrame = 1; // SDL turns SIGTERM into SDL_QUIT
    GameOutcome outcome = runGame(workDirWithout("no-music", {"zubMelody.wav"}), options);
    ASSERT_FALSE(outcome.timedOut);
    // The messages were flushed before the menu program took over without a flush.
    EXPECT_EQ(outcome.status, 3) << "the status handed over to the menu program";
    EXPECT_TRUE(matches(outcome.out, MUSIC_MESSAGES)) << outcome.out;
    EXPECT_EQ(outcome.err, "");
    // The number of flips before the signal takes effect varies, so any count will do. HAND_OFF
    // serves as a pattern here but as plain text in the missing-picture test, so its text must
    // match itself as a pattern.
    EXPECT_TRUE(matches(outcome.spyLog, std::string("flip 1\n") + HAND_OFF + "flips [0-9]+\n")) << outcome.spyLog;
}

TEST(Startup, WithEverythingPresentNoMessagesAndAQuitHandsOff)
{
    GameOptions options;
    options.terminateAfterFirstFrame = 1;
    GameOutcome outcome = runGame(workDirWithout("complete", {}), options);
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, 1) << "the hand-off fails where there is no menu program";
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(matches(outcome.spyLog, std::string("flip 1\n") + HAND_OFF + "flips [0-9]+\n")) << outcome.spyLog;
}

} // namespace

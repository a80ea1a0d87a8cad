// Long random event streams and hostile batches through the real queue, dispatch and idle step, every step checked against the game's rules.
//
// NOUGHTS_EVENTS sets the events fed per seed (default 20000) for the long
// documented runs; NOUGHTS_EVENT_SEED the first of the three seeds (default 1).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "event_harness.h"
#include "pad.h"
#include "pointer.h"
#include "shell_events.h"
#include "sound.h"

// SDL keeps its allocations to the end of the process, and so does the game.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

// The game as start-up leaves it, opened once for all the tests.
const GameState& started()
{
    static GameState start;
    static std::string error = openGame(start);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return start;
}

long fromEnvironment(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && std::atol(text) > 0 ? std::atol(text) : fallback;
}

// A seed, and the pointer's rule: the desktop's click or the console's tap.
class RandomStream : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(RandomStream, KeepsEveryRuleAfterEveryEventAndIdleStep)
{
    long seed = fromEnvironment("NOUGHTS_EVENT_SEED", 1) + std::get<0>(GetParam());
    long total = fromEnvironment("NOUGHTS_EVENTS", 20000);
    std::mt19937 random(static_cast<unsigned>(seed));
    GameState state = started();
    choosePointerRule(std::get<1>(GetParam()));
    StreamStats stats = {};
    long fed = 0;
    while (fed < total) {
        // Batches of 0..31 events, so idle steps come between single events too.
        std::vector<SDL_Event> batch(random() % 32);
        for (SDL_Event& event : batch)
            event = randomEvent(random);
        fed += static_cast<long>(batch.size());
        std::string broken = feedBatch(state, started(), batch, stats);
        ASSERT_EQ(broken, "") << "seed " << seed << " after " << fed << " events";
    }
    std::printf("seed %ld, rule %d: %ld events pushed, %ld handled, %ld idle steps, %ld X placed "
                "(%ld by the pointer), %ld replies, %ld new games, %ld frames with a line, %ld quits\n",
                seed, std::get<1>(GetParam()), stats.eventsPushed, stats.eventsHandled, stats.idleSteps,
                stats.crossesPlaced, stats.pointerCrosses, stats.replies, stats.clears, stats.framesWithLine, stats.sessions);
    // The stream must have gone everywhere the rules speak of, not just moved the cursor.
    EXPECT_EQ(stats.eventsHandled, stats.eventsPushed);
    EXPECT_GT(stats.crossesPlaced, 0);
    EXPECT_GT(stats.pointerCrosses, 0);
    EXPECT_GT(stats.replies, 0);
    EXPECT_GT(stats.clears, 0);
    EXPECT_GT(stats.framesWithLine, 0);
    EXPECT_GT(stats.sessions, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomStream,
                         testing::Combine(testing::Values(0, 1, 2), testing::Values(POINTER_CLICK, POINTER_TAP)));

struct HostileBatch {
    const char* name;
    std::vector<SDL_Event> events;
    int volumeAfter;     // -1: not looked at
    int crossesAfter;    // X marks on the board after the idle step, -1: not looked at
    long sessionsAfter;  // quits that ended a game
};

// Test names in ctest show the case, not its bytes.
void PrintTo(const HostileBatch& value, std::ostream* out)
{
    *out << value.name;
}

class HostileBatches : public testing::TestWithParam<HostileBatch> {};

TEST_P(HostileBatches, KeepTheRulesAndEndWhereTheyShould)
{
    const HostileBatch& hostile = GetParam();
    GameState state = started();
    StreamStats stats = {};
    ASSERT_EQ(feedBatch(state, started(), hostile.events, stats), "");
    if (hostile.volumeAfter >= 0) {
        EXPECT_EQ(state.volumeLevel, hostile.volumeAfter);
    }
    if (hostile.crossesAfter >= 0 && stats.sessions == 0) {
        int crosses = 0;
        for (int cell : state.board)
            crosses += cell == MARK_PLAYER;
        EXPECT_EQ(crosses, hostile.crossesAfter);
    }
    EXPECT_EQ(stats.sessions, hostile.sessionsAfter);
}

std::vector<SDL_Event> repeated(std::vector<SDL_Event> head, SDL_Event filler, int times)
{
    for (int i = 0; i < times; i++)
        head.push_back(filler);
    return head;
}

INSTANTIATE_TEST_SUITE_P(
    Batches, HostileBatches,
    testing::Values(
        // Thirty repeats of volume up overshoot far past 10; the idle step brings it back.
        HostileBatch{"VolumeUpHeldThroughThirtyEvents",
                     repeated({joyEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_UP)}, typedEvent(SDL_MOUSEMOTION), 30),
                     VOLUME_MAX_LEVEL, 0, 0},
        HostileBatch{"VolumeDownHeldThroughThirtyEvents",
                     repeated({joyEvent(SDL_JOYBUTTONDOWN, BUTTON_VOLUME_DOWN)}, typedEvent(SDL_ACTIVEEVENT), 30),
                     0, 0, 0},
        // A held place button repeated on the same cell places one X only.
        HostileBatch{"PlaceHeldThroughThirtyEvents",
                     repeated({joyEvent(SDL_JOYBUTTONDOWN, BUTTON_A)}, typedEvent(SDL_VIDEOEXPOSE), 30), 5, 1, 0},
        HostileBatch{"ReleasesWithoutPresses",
                     {joyEvent(SDL_JOYBUTTONUP, BUTTON_A), joyEvent(SDL_JOYBUTTONUP, 200), typedEvent(SDL_KEYUP),
                      typedEvent(SDL_MOUSEMOTION)},
                     5, 0, 0},
        HostileBatch{"ButtonsPastThePad",
                     {joyEvent(SDL_JOYBUTTONDOWN, 19), joyEvent(SDL_JOYBUTTONDOWN, 128), joyEvent(SDL_JOYBUTTONDOWN, 255),
                      typedEvent(SDL_MOUSEMOTION), typedEvent(SDL_JOYAXISMOTION)},
                     5, 0, 0},
        // Quit in the middle: the rest of the batch still counts, then the frame, then the end.
        HostileBatch{"QuitInTheMiddleOfMoves",
                     {joyEvent(SDL_JOYBUTTONDOWN, BUTTON_RIGHT), typedEvent(SDL_QUIT), joyEvent(SDL_JOYBUTTONDOWN, BUTTON_A),
                      joyEvent(SDL_JOYBUTTONUP, BUTTON_A)},
                     -1, -1, 1},
        HostileBatch{"StartPressedAndNeverReleased",
                     {joyEvent(SDL_JOYBUTTONDOWN, BUTTON_START), typedEvent(SDL_MOUSEMOTION)}, -1, -1, 1}),
    [](const testing::TestParamInfo<HostileBatch>& batch) { return std::string(batch.param.name); });

// The checks themselves must be able to fail: a state the game could never
// reach is reported at the first step.
TEST(HarnessChecks, ReportStatesThatBreakTheRules)
{
    GameState state = started();
    StreamStats stats = {};
    state.board[4] = 7;
    EXPECT_NE(feedBatch(state, started(), {typedEvent(SDL_MOUSEMOTION)}, stats).find("a cell holds 7"),
              std::string::npos);

    state = started();
    state.board[0] = MARK_COMPUTER;
    EXPECT_NE(feedBatch(state, started(), {}, stats).find("more O marks than X marks"), std::string::npos);
}

} // namespace

// Tests of the Windows pad layout in the loop: an XInput pad's events put into SDL's real queue and taken by the loop's own event handling to the game.
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>
#include <vector>

#include "desktop_pad.h"
#include "game_state.h"
#include "loop.h"
#include "pad.h"
#include "shell_events.h"
#include "startup.h"

namespace {

SDL_Event press(int button)
{
    return joyEvent(SDL_JOYBUTTONDOWN, button);
}

SDL_Event release(int button)
{
    return joyEvent(SDL_JOYBUTTONUP, button);
}

std::string boardText(const GameState& state)
{
    std::string text;
    for (int cell : state.board)
        text += std::to_string(cell);
    return text;
}

class WindowsPadLoop : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
        ASSERT_NE(picture, nullptr) << SDL_GetError();
        // Whatever the driver queued at start-up is not part of the test.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    void TearDown() override
    {
        SDL_FreeSurface(picture);
        SDL_Quit();
    }

    // A new game with the pen at column, row, and the loop's input as the
    // game starts it.
    void startGame(int column, int row)
    {
        state = {};
        state.backgroundImage = state.cursorImage = state.playerImage = picture;
        state.computerImage = state.winImage = state.loseImage = picture;
        startFreshGame(state);
        state.cursorCol = column;
        state.cursorRow = row;
        startLoopInput(input, buildPointerRule());
#ifndef _WIN32
        // Only here: the Windows build must read the layout with nothing set.
        input.pad.layout = PAD_LAYOUT_WINDOWS;
#endif
    }

    // Each batch put into SDL's queue, then handled as the loop does before
    // an idle step.
    void play(std::vector<std::vector<SDL_Event>> batches)
    {
        for (std::vector<SDL_Event>& batch : batches) {
            for (SDL_Event& event : batch)
                ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
            handleWaitingEvents(state, input);
        }
    }

    SDL_Surface* picture = nullptr;
    GameState state;
    LoopInput input;
};

TEST_F(WindowsPadLoop, AnXInputPadPlaysTheGameThroughSdlsQueue)
{
    const int far = 30000;
    struct Case {
        const char* name;
        int column, row; // the pen at the start
        std::vector<std::vector<SDL_Event>> batches;
        int columnAfter, rowAfter;
        const char* board;
        int volume;
        int quit;
    };
    const Case cases[] = {
        {"the hat right, then centred", 0, 0, {{hatEvent(SDL_HAT_RIGHT)}, {hatEvent(SDL_HAT_CENTERED)}}, 1, 0,
         "000000000", 5, 0},
        {"the hat up and right together", 1, 1, {{hatEvent(SDL_HAT_RIGHTUP)}, {hatEvent(SDL_HAT_CENTERED)}}, 2, 0,
         "000000000", 5, 0},
        {"the hat down, tapped within one batch", 0, 0, {{hatEvent(SDL_HAT_DOWN), hatEvent(SDL_HAT_CENTERED)}}, 0, 1,
         "000000000", 5, 0},
        {"the left stick down and left together", 1, 1,
         {{axisEvent(WINDOWS_LEFT_X, -far), axisEvent(WINDOWS_LEFT_Y, far)},
          {axisEvent(WINDOWS_LEFT_X, 0), axisEvent(WINDOWS_LEFT_Y, 0)}},
         0, 2, "000000000", 5, 0},
        {"A places an X", 0, 0, {{press(WINDOWS_A), release(WINDOWS_A)}}, 0, 0, "100000000", 5, 0},
        {"pressing the left stick places an X and quits nothing", 2, 2,
         {{press(WINDOWS_LEFT_STICK), release(WINDOWS_LEFT_STICK)}}, 2, 2, "000000001", 5, 0},
        {"Back after an X starts a new game", 1, 0,
         {{press(WINDOWS_B), release(WINDOWS_B)}, {press(WINDOWS_BACK), release(WINDOWS_BACK)}}, 1, 0, "000000000",
         5, 0},
        {"Start quits", 0, 0, {{press(WINDOWS_START)}}, 0, 0, "000000000", 5, 1},
        {"the right trigger is louder", 0, 0,
         {{axisEvent(WINDOWS_TRIGGERS, -32768)}, {axisEvent(WINDOWS_TRIGGERS, 0)}}, 0, 0, "000000000", 6, 0},
        {"the left trigger is quieter", 0, 0,
         {{axisEvent(WINDOWS_TRIGGERS, 32767)}, {axisEvent(WINDOWS_TRIGGERS, 0)}}, 0, 0, "000000000", 4, 0},
        {"the right stick, its press and the shoulders repeat nothing", 0, 0,
         {{hatEvent(SDL_HAT_RIGHT), axisEvent(3, far), axisEvent(4, -far), press(WINDOWS_RIGHT_STICK),
           release(WINDOWS_RIGHT_STICK), press(WINDOWS_LEFT_SHOULDER), release(WINDOWS_LEFT_SHOULDER),
           typedEvent(SDL_JOYBALLMOTION)}},
         1, 0, "000000000", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame(c.column, c.row);
        play(c.batches);
        EXPECT_EQ(state.cursorCol, c.columnAfter);
        EXPECT_EQ(state.cursorRow, c.rowAfter);
        EXPECT_EQ(boardText(state), c.board);
        EXPECT_EQ(state.volumeLevel, c.volume);
        EXPECT_EQ(state.quitRequested, c.quit);
        SDL_Event left;
        EXPECT_EQ(SDL_PollEvent(&left), 0) << "the loop left events in the queue";
    }
}

} // namespace

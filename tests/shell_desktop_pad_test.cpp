// Tests of the desktop's gamepad layer: the standard controller layout as the handheld's buttons, directions gathered per batch, and the pad's noise swallowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_pad.h"
#include "game_state.h"
#include "pad.h"
#include "shell_events.h"

namespace {

DesktopPad standardPad()
{
    DesktopPad pad;
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
    startDesktopPad(pad);
    return pad;
}

// What the dispatch gets, written "+12" for a press of button 12, "-12" for a
// release, "key", "mouse" or "quit" for events that pass as they are.
std::string describe(const SDL_Event* events, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const SDL_Event& e = events[i];
        if (!text.empty())
            text += " ";
        if (e.type == SDL_JOYBUTTONDOWN && e.jbutton.state == SDL_PRESSED)
            text += "+" + std::to_string(e.jbutton.button);
        else if (e.type == SDL_JOYBUTTONUP && e.jbutton.state == SDL_RELEASED)
            text += "-" + std::to_string(e.jbutton.button);
        else if (e.type == SDL_KEYDOWN)
            text += "key";
        else if (e.type == SDL_MOUSEMOTION)
            text += "mouse";
        else if (e.type == SDL_QUIT)
            text += "quit";
        else
            text += "?";
    }
    return text;
}

// Feeds one batch of events, then lets the queue run empty; what the dispatch
// got, batch by batch, separated by " | ".
std::string play(DesktopPad& pad, const std::vector<std::vector<SDL_Event>>& batches)
{
    std::string text;
    int first = 1;
    for (const std::vector<SDL_Event>& batch : batches) {
        std::string got;
        for (const SDL_Event& event : batch) {
            SDL_Event out[3];
            std::string part = describe(out, mapDesktopPad(pad, event, out));
            if (!part.empty())
                got += (got.empty() ? "" : " ") + part;
        }
        SDL_Event out[2];
        std::string settled = describe(out, settleDesktopPad(pad, out));
        if (!settled.empty())
            got += (got.empty() ? "" : " ") + settled;
        text += (first ? "" : " | ") + got;
        first = 0;
    }
    return text;
}

SDL_Event down(int button)
{
    return joyEvent(SDL_JOYBUTTONDOWN, button);
}

SDL_Event up(int button)
{
    return joyEvent(SDL_JOYBUTTONUP, button);
}

TEST(DesktopPad, EachButtonOfTheStandardLayoutPressesAndReleasesItsHandheldButton)
{
    struct Case {
        int standard;
        int handheld; // -1: swallowed
    };
    const Case cases[] = {
        {STANDARD_A, BUTTON_A},
        {STANDARD_B, BUTTON_B},
        {STANDARD_X, BUTTON_X},
        {STANDARD_Y, BUTTON_Y},
        {STANDARD_BACK, BUTTON_SELECT},
        {STANDARD_START, BUTTON_START},
        {STANDARD_LEFT_STICK, BUTTON_STICK_PRESS},
        {STANDARD_LEFT_SHOULDER, BUTTON_L},
        {STANDARD_RIGHT_SHOULDER, BUTTON_R},
        {STANDARD_GUIDE, -1},
        {STANDARD_RIGHT_STICK, -1},
        {15, -1}, // the layout's extra buttons (paddles, touchpad) do nothing
        {21, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("standard button " + std::to_string(c.standard));
        DesktopPad pad = standardPad();
        std::string expected = c.handheld < 0 ? " | " : "+" + std::to_string(c.handheld) + " | -" +
                                                            std::to_string(c.handheld);
        EXPECT_EQ(play(pad, {{down(c.standard)}, {up(c.standard)}}), expected);
    }
}

TEST(DesktopPad, TheDpadAndTheLeftStickGiveTheEightDirections)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> press;
        std::vector<SDL_Event> release;
        int button;
    };
    const int far = 30000;
    const Case cases[] = {
        {"d-pad up", {down(STANDARD_DPAD_UP)}, {up(STANDARD_DPAD_UP)}, BUTTON_UP},
        {"d-pad down", {down(STANDARD_DPAD_DOWN)}, {up(STANDARD_DPAD_DOWN)}, BUTTON_DOWN},
        {"d-pad left", {down(STANDARD_DPAD_LEFT)}, {up(STANDARD_DPAD_LEFT)}, BUTTON_LEFT},
        {"d-pad right", {down(STANDARD_DPAD_RIGHT)}, {up(STANDARD_DPAD_RIGHT)}, BUTTON_RIGHT},
        {"d-pad up and left together", {down(STANDARD_DPAD_UP), down(STANDARD_DPAD_LEFT)},
         {up(STANDARD_DPAD_UP), up(STANDARD_DPAD_LEFT)}, BUTTON_UP_LEFT},
        {"d-pad down and right together", {down(STANDARD_DPAD_DOWN), down(STANDARD_DPAD_RIGHT)},
         {up(STANDARD_DPAD_RIGHT), up(STANDARD_DPAD_DOWN)}, BUTTON_DOWN_RIGHT},
        {"stick up", {axisEvent(STANDARD_LEFT_Y, -far)}, {axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_UP},
        {"stick left", {axisEvent(STANDARD_LEFT_X, -far)}, {axisEvent(STANDARD_LEFT_X, 0)}, BUTTON_LEFT},
        {"stick down", {axisEvent(STANDARD_LEFT_Y, far)}, {axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_DOWN},
        {"stick right", {axisEvent(STANDARD_LEFT_X, far)}, {axisEvent(STANDARD_LEFT_X, 0)}, BUTTON_RIGHT},
        {"stick up-left", {axisEvent(STANDARD_LEFT_X, -far), axisEvent(STANDARD_LEFT_Y, -far)},
         {axisEvent(STANDARD_LEFT_X, 0), axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_UP_LEFT},
        {"stick down-left", {axisEvent(STANDARD_LEFT_X, -far), axisEvent(STANDARD_LEFT_Y, far)},
         {axisEvent(STANDARD_LEFT_X, 0), axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_DOWN_LEFT},
        {"stick down-right", {axisEvent(STANDARD_LEFT_Y, far), axisEvent(STANDARD_LEFT_X, far)},
         {axisEvent(STANDARD_LEFT_Y, 0), axisEvent(STANDARD_LEFT_X, 0)}, BUTTON_DOWN_RIGHT},
        {"stick up-right", {axisEvent(STANDARD_LEFT_X, far), axisEvent(STANDARD_LEFT_Y, -far)},
         {axisEvent(STANDARD_LEFT_X, 0), axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_UP_RIGHT},
        {"stick just past the dead zone", {axisEvent(STANDARD_LEFT_X, STICK_DEAD_ZONE + 1)},
         {axisEvent(STANDARD_LEFT_X, STICK_DEAD_ZONE)}, BUTTON_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopPad pad = standardPad();
        std::string b = std::to_string(c.button);
        EXPECT_EQ(play(pad, {c.press, c.release}), "+" + b + " | -" + b);
    }
}

// Without gathering, a stick pushed down-right from the middle would step
// right, then down-right: two cells for one push.
TEST(DesktopPad, ADiagonalPushArrivingAsTwoAxisEventsIsOneDiagonalStep)
{
    DesktopPad pad = standardPad();
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_X, 30000), axisEvent(STANDARD_LEFT_Y, 30000)}}),
              "+" + std::to_string(BUTTON_DOWN_RIGHT));
}

TEST(DesktopPad, AChangeOfDirectionReleasesTheOldOneAndPressesTheNew)
{
    DesktopPad pad = standardPad();
    std::string up = std::to_string(BUTTON_UP), upLeft = std::to_string(BUTTON_UP_LEFT),
                left = std::to_string(BUTTON_LEFT);
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_Y, -30000)},
                         {axisEvent(STANDARD_LEFT_X, -30000)},
                         {axisEvent(STANDARD_LEFT_Y, 0)},
                         {axisEvent(STANDARD_LEFT_X, 0)}}),
              "+" + up + " | -" + up + " +" + upLeft + " | -" + upLeft + " +" + left + " | -" + left);
}

TEST(DesktopPad, TheDpadWinsOverTheStick)
{
    DesktopPad pad = standardPad();
    std::string left = std::to_string(BUTTON_LEFT), down = std::to_string(BUTTON_DOWN);
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_X, -30000)}, {::down(STANDARD_DPAD_DOWN)}, {::up(STANDARD_DPAD_DOWN)}}),
              "+" + left + " | -" + left + " +" + down + " | -" + down + " +" + left);
}

// Gathered directions never overtake the events after them, and a tap that
// falls in one batch still moves once.
TEST(DesktopPad, AGatheredDirectionTakesEffectBeforeTheNextEventThatReachesTheDispatch)
{
    DesktopPad pad = standardPad();
    std::string right = std::to_string(BUTTON_RIGHT), a = std::to_string(BUTTON_A);
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_X, 30000), down(STANDARD_A)}}), "+" + right + " +" + a);
    DesktopPad tapped = standardPad();
    EXPECT_EQ(play(tapped, {{down(STANDARD_DPAD_RIGHT), up(STANDARD_DPAD_RIGHT)}}), "+" + right + " -" + right);
    DesktopPad moved = standardPad();
    EXPECT_EQ(play(moved, {{axisEvent(STANDARD_LEFT_X, 30000), typedEvent(SDL_MOUSEMOTION)}}), "+" + right + " mouse");
}

TEST(DesktopPad, TriggersSetTheVolumeWithoutFlickering)
{
    DesktopPad pad = standardPad();
    std::string louder = std::to_string(BUTTON_VOLUME_UP), quieter = std::to_string(BUTTON_VOLUME_DOWN);
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_RIGHT_TRIGGER, TRIGGER_PRESS - 1)},
                         {axisEvent(STANDARD_RIGHT_TRIGGER, TRIGGER_PRESS)},
                         {axisEvent(STANDARD_RIGHT_TRIGGER, TRIGGER_RELEASE)},
                         {axisEvent(STANDARD_RIGHT_TRIGGER, TRIGGER_PRESS + 500)},
                         {axisEvent(STANDARD_RIGHT_TRIGGER, TRIGGER_RELEASE - 1)},
                         {axisEvent(STANDARD_LEFT_TRIGGER, 32767)},
                         {axisEvent(STANDARD_LEFT_TRIGGER, 0)}}),
              " | +" + louder + " |  |  | -" + louder + " | +" + quieter + " | -" + quieter);
}

// Each of these would otherwise repeat the held button in the dispatch.
TEST(DesktopPad, StickNoiseInsideTheDeadZoneAndTheUnusedControlsNeverReachTheDispatch)
{
    DesktopPad pad = standardPad();
    std::string right = std::to_string(BUTTON_RIGHT);
    EXPECT_EQ(play(pad, {{down(STANDARD_DPAD_RIGHT)},
                         {axisEvent(STANDARD_LEFT_X, 3000), axisEvent(STANDARD_LEFT_Y, -STICK_DEAD_ZONE)},
                         {axisEvent(STANDARD_LEFT_X, -STICK_DEAD_ZONE), axisEvent(STANDARD_LEFT_Y, 9000)},
                         {axisEvent(2, 32767), axisEvent(3, -32768), axisEvent(6, 1000)},
                         {hatEvent(SDL_HAT_UP), down(STANDARD_GUIDE), up(STANDARD_GUIDE)},
                         {axisEvent(STANDARD_LEFT_TRIGGER, TRIGGER_PRESS - 1)}}),
              "+" + right + " |  |  |  |  | ");
    // Past the dead zone along the d-pad's own direction changes nothing either.
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_X, 30000)}, {up(STANDARD_DPAD_RIGHT)}, {axisEvent(STANDARD_LEFT_X, 0)}}),
              " |  | -" + right);
}

TEST(DesktopPad, OtherEventsPassAsTheyAre)
{
    DesktopPad pad = standardPad();
    EXPECT_EQ(play(pad, {{keyEvent(SDL_KEYDOWN, SDLK_a), typedEvent(SDL_MOUSEMOTION), typedEvent(SDL_QUIT)}}),
              "key mouse quit");
}

// Without sdl12-compat's standard layout the pad's own numbers pass through,
// and its axes and hats, meaningless to the game, are still swallowed.
TEST(DesktopPad, OutsideTheStandardLayoutButtonsPassAndAxesAreSwallowed)
{
    const char* const settings[] = {"", "0", "false", nullptr};
    for (const char* setting : settings) {
        SCOPED_TRACE(setting == nullptr ? "unset" : setting);
        if (setting == nullptr)
            unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        else
            setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", setting, 1);
        DesktopPad pad;
        startDesktopPad(pad);
        EXPECT_EQ(pad.standardLayout, 0);
        EXPECT_EQ(play(pad, {{down(0), axisEvent(STANDARD_LEFT_X, 30000), hatEvent(SDL_HAT_UP), up(0)}}), "+0 -0");
    }
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
}

} // namespace

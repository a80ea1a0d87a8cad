// Tests of the desktop's gamepad layer: the standard controller layout and the Windows layout as the handheld's buttons, directions gathered per batch, and the pad's noise swallowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_pad.h"
#include "game_state.h"
#include "pad.h"
#include "shell_events.h"

namespace {

// A pad at rest read in layout, whatever this build would choose.
DesktopPad padIn(int layout)
{
    DesktopPad pad;
    startDesktopPad(pad);
    // Set after startDesktopPad, which chooses a layout of its own from the build or the
    // environment and would overwrite one given earlier.
    pad.layout = layout;
    return pad;
}

DesktopPad standardPad()
{
    return padIn(PAD_LAYOUT_STANDARD);
}

DesktopPad windowsPad()
{
    return padIn(PAD_LAYOUT_WINDOWS);
}

// What the dispatch gets, written "+12" for a press of button 12, "-12" for a
// release, "key", "mouse" or "quit" for events that pass as they are.
std::string describe(const SDL_Event* events, int count)
{
    // A count of 0 gives the empty string, which is how play recognises an event that was
    // swallowed.
    std::string text;
    for (int i = 0; i < count; ++i) {
        const SDL_Event& e = events[i];
        if (!text.empty())
            text += " ";
        // Type and state must agree: a press whose state is not SDL_PRESSED falls through to "?"
        // and so fails the comparison with the expected text.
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
    // The pad belongs to the caller and keeps what is held and where its axes stand from batch to
    // batch, and from one call of play to the next, so a test can go on where its last call ended.
    std::string text;
    int first = 1;
    for (const std::vector<SDL_Event>& batch : batches) {
        std::string got;
        for (const SDL_Event& event : batch) {
            // A new buffer for each event, large enough for the longest answer to one.
            // mapDesktopPad fills it and returns the count before describe starts to read, since
            // arguments are evaluated before the call.
            SDL_Event out[DESKTOP_PAD_EVENTS_MAX];
            std::string part = describe(out, mapDesktopPad(pad, event, out));
            if (!part.empty())
                got += (got.empty() ? "" : " ") + part;
        }
        // Two places cover a change of direction, a release and then a press. Settling comes after
        // the last event of the batch, so a direction still waiting comes out here.
        SDL_Event out[2];
        std::string settled = describe(out, settleDesktopPad(pad, out));
        if (!settled.empty())
            got += (got.empty() ? "" : " ") + settled;
        // A silent batch adds its separator too, so the text shows in which batch something
        // happened. The flag is needed because text is still empty after a silent first batch:
        // batches giving "" and "+5" must read " | +5", not "+5".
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

// The second parameter sends the same position from another hat, which the Windows layout is
// expected to ignore.
SDL_Event hat(int value, int which = WINDOWS_DPAD_HAT)
{
    SDL_Event event = hatEvent(value);
    event.jhat.hat = static_cast<Uint8>(which);
    return event;
}

TEST(DesktopPad, EachButtonOfEachLayoutPressesAndReleasesItsHandheldButton)
{
    struct Case {
        int layout;
        int number;
        int handheld; // -1: swallowed
    };
    const int S = PAD_LAYOUT_STANDARD, W = PAD_LAYOUT_WINDOWS;
    // The same number can mean different buttons in the two layouts, so each row names its own.
    // The rows with -1 must be dropped rather than passed on, since the dispatch would take the
    // number for one of the handheld's.
    const Case cases[] = {
        {S, STANDARD_A, BUTTON_A},
        {S, STANDARD_B, BUTTON_B},
        {S, STANDARD_X, BUTTON_X},
        {S, STANDARD_Y, BUTTON_Y},
        {S, STANDARD_BACK, BUTTON_SELECT},
        {S, STANDARD_START, BUTTON_START},
        {S, STANDARD_LEFT_STICK, BUTTON_STICK_PRESS},
        {S, STANDARD_LEFT_SHOULDER, BUTTON_L},
        {S, STANDARD_RIGHT_SHOULDER, BUTTON_R},
        {S, STANDARD_GUIDE, -1},
        {S, STANDARD_RIGHT_STICK, -1},
        {S, 15, -1}, // the layout's extra buttons (paddles, touchpad) do nothing
        {S, 21, -1},
        {W, WINDOWS_A, BUTTON_A},
        {W, WINDOWS_B, BUTTON_B},
        {W, WINDOWS_X, BUTTON_X},
        {W, WINDOWS_Y, BUTTON_Y},
        {W, WINDOWS_LEFT_SHOULDER, BUTTON_L},
        {W, WINDOWS_RIGHT_SHOULDER, BUTTON_R},
        {W, WINDOWS_BACK, BUTTON_SELECT},
        {W, WINDOWS_START, BUTTON_START},
        {W, WINDOWS_LEFT_STICK, BUTTON_STICK_PRESS},
        {W, WINDOWS_RIGHT_STICK, -1},
        {W, 10, -1}, // a pad with more buttons than an XInput pad's ten
        {W, 31, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.layout == S ? "standard button " : "Windows button ") + std::to_string(c.number));
        // A new pad for each case, so that a button left held by a failing case cannot disturb the
        // next.
        DesktopPad pad = padIn(c.layout);
        // A swallowed button leaves both batches empty and only the separator remains; a mapped
        // one reads, for handheld button 12, "+12 | -12".
        std::string expected = c.handheld < 0 ? " | " : "+" + std::to_string(c.handheld) + " | -" +
                                                            std::to_string(c.handheld);
        EXPECT_EQ(play(pad, {{down(c.number)}, {up(c.number)}}), expected);
    }
}

TEST(DesktopPad, TheDpadAndTheLeftStickGiveTheEightDirections)
{
    // The events of press go in as one batch and those of release as another, so a direction made
    // of two events must still come out as one button.
    struct Case {
        const char* name;
        int layout;
        std::vector<SDL_Event> press;
        std::vector<SDL_Event> release;
        int button;
    };
    // Well past the dead zone. A negative Y is up and a negative X is left in both layouts.
    const int far = 30000;
    const int S = PAD_LAYOUT_STANDARD, W = PAD_LAYOUT_WINDOWS;
    const SDL_Event centred = hat(SDL_HAT_CENTERED);
    // The two halves of a diagonal must merge whichever comes first, and letting go of both in one
    // batch must give one release with no straight direction in between. The dead-zone rows fix
    // its edge: a distance of STICK_DEAD_ZONE + 1 is a push, STICK_DEAD_ZONE itself already counts
    // as rest.
    const Case cases[] = {
        {"d-pad up", S, {down(STANDARD_DPAD_UP)}, {up(STANDARD_DPAD_UP)}, BUTTON_UP},
        {"d-pad down", S, {down(STANDARD_DPAD_DOWN)}, {up(STANDARD_DPAD_DOWN)}, BUTTON_DOWN},
        {"d-pad left", S, {down(STANDARD_DPAD_LEFT)}, {up(STANDARD_DPAD_LEFT)}, BUTTON_LEFT},
        {"d-pad right", S, {down(STANDARD_DPAD_RIGHT)}, {up(STANDARD_DPAD_RIGHT)}, BUTTON_RIGHT},
        {"d-pad up and left together", S, {down(STANDARD_DPAD_UP), down(STANDARD_DPAD_LEFT)},
         {up(STANDARD_DPAD_UP), up(STANDARD_DPAD_LEFT)}, BUTTON_UP_LEFT},
        {"d-pad down and right together", S, {down(STANDARD_DPAD_DOWN), down(STANDARD_DPAD_RIGHT)},
         {up(STANDARD_DPAD_RIGHT), up(STANDARD_DPAD_DOWN)}, BUTTON_DOWN_RIGHT},
        {"stick up", S, {axisEvent(STANDARD_LEFT_Y, -far)}, {axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_UP},
        {"stick left", S, {axisEvent(STANDARD_LEFT_X, -far)}, {axisEvent(STANDARD_LEFT_X, 0)}, BUTTON_LEFT},
        {"stick down", S, {axisEvent(STANDARD_LEFT_Y, far)}, {axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_DOWN},
        {"stick right", S, {axisEvent(STANDARD_LEFT_X, far)}, {axisEvent(STANDARD_LEFT_X, 0)}, BUTTON_RIGHT},
        {"stick up-left", S, {axisEvent(STANDARD_LEFT_X, -far), axisEvent(STANDARD_LEFT_Y, -far)},
         {axisEvent(STANDARD_LEFT_X, 0), axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_UP_LEFT},
        {"stick down-left", S, {axisEvent(STANDARD_LEFT_X, -far), axisEvent(STANDARD_LEFT_Y, far)},
         {axisEvent(STANDARD_LEFT_X, 0), axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_DOWN_LEFT},
        {"stick down-right", S, {axisEvent(STANDARD_LEFT_Y, far), axisEvent(STANDARD_LEFT_X, far)},
         {axisEvent(STANDARD_LEFT_Y, 0), axisEvent(STANDARD_LEFT_X, 0)}, BUTTON_DOWN_RIGHT},
        {"stick up-right", S, {axisEvent(STANDARD_LEFT_X, far), axisEvent(STANDARD_LEFT_Y, -far)},
         {axisEvent(STANDARD_LEFT_X, 0), axisEvent(STANDARD_LEFT_Y, 0)}, BUTTON_UP_RIGHT},
        {"stick just past the dead zone", S, {axisEvent(STANDARD_LEFT_X, STICK_DEAD_ZONE + 1)},
         {axisEvent(STANDARD_LEFT_X, STICK_DEAD_ZONE)}, BUTTON_RIGHT},
        {"Windows hat up", W, {hat(SDL_HAT_UP)}, {centred}, BUTTON_UP},
        {"Windows hat up-right", W, {hat(SDL_HAT_RIGHTUP)}, {centred}, BUTTON_UP_RIGHT},
        {"Windows hat right", W, {hat(SDL_HAT_RIGHT)}, {centred}, BUTTON_RIGHT},
        {"Windows hat down-right", W, {hat(SDL_HAT_RIGHTDOWN)}, {centred}, BUTTON_DOWN_RIGHT},
        {"Windows hat down", W, {hat(SDL_HAT_DOWN)}, {centred}, BUTTON_DOWN},
        {"Windows hat down-left", W, {hat(SDL_HAT_LEFTDOWN)}, {centred}, BUTTON_DOWN_LEFT},
        {"Windows hat left", W, {hat(SDL_HAT_LEFT)}, {centred}, BUTTON_LEFT},
        {"Windows hat up-left", W, {hat(SDL_HAT_LEFTUP)}, {centred}, BUTTON_UP_LEFT},
        {"Windows stick up", W, {axisEvent(WINDOWS_LEFT_Y, -far)}, {axisEvent(WINDOWS_LEFT_Y, 0)}, BUTTON_UP},
        {"Windows stick right", W, {axisEvent(WINDOWS_LEFT_X, far)}, {axisEvent(WINDOWS_LEFT_X, 0)}, BUTTON_RIGHT},
        {"Windows stick up-right", W, {axisEvent(WINDOWS_LEFT_Y, -far), axisEvent(WINDOWS_LEFT_X, far)},
         {axisEvent(WINDOWS_LEFT_Y, 0), axisEvent(WINDOWS_LEFT_X, 0)}, BUTTON_UP_RIGHT},
        {"Windows stick down-left", W, {axisEvent(WINDOWS_LEFT_X, -far), axisEvent(WINDOWS_LEFT_Y, far)},
         {axisEvent(WINDOWS_LEFT_X, 0), axisEvent(WINDOWS_LEFT_Y, 0)}, BUTTON_DOWN_LEFT},
        {"Windows stick just past the dead zone", W, {axisEvent(WINDOWS_LEFT_Y, -STICK_DEAD_ZONE - 1)},
         {axisEvent(WINDOWS_LEFT_Y, -STICK_DEAD_ZONE)}, BUTTON_UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopPad pad = padIn(c.layout);
        std::string b = std::to_string(c.button);
        // The whole text is compared, so an extra step before a diagonal fails the case just as a
        // missing press does.
        EXPECT_EQ(play(pad, {c.press, c.release}), "+" + b + " | -" + b);
    }
}

// Without gathering, a stick pushed down-right from the middle would step
// right, then down-right: two cells for one push.
TEST(DesktopPad, ADiagonalPushArrivingAsTwoAxisEventsIsOneDiagonalStep)
{
    DesktopPad pad = standardPad();
    // The X event alone would read as right, so it has to be held back until the Y event has been
    // counted. There is one batch and so no separator: the text is the single press.
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_X, 30000), axisEvent(STANDARD_LEFT_Y, 30000)}}),
              "+" + std::to_string(BUTTON_DOWN_RIGHT));
}

TEST(DesktopPad, AChangeOfDirectionReleasesTheOldOneAndPressesTheNew)
{
    DesktopPad pad = standardPad();
    std::string up = std::to_string(BUTTON_UP), upLeft = std::to_string(BUTTON_UP_LEFT),
                left = std::to_string(BUTTON_LEFT);
    // Each batch moves one axis and leaves the other where it was: when Y returns to 0, X is still
    // at -30000, so up-left becomes left. The old direction is released before the new one is
    // pressed, so the dispatch does not see two directions held at once.
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_Y, -30000)},
                         {axisEvent(STANDARD_LEFT_X, -30000)},
                         {axisEvent(STANDARD_LEFT_Y, 0)},
                         {axisEvent(STANDARD_LEFT_X, 0)}}),
              "+" + up + " | -" + up + " +" + upLeft + " | -" + upLeft + " +" + left + " | -" + left);
}

TEST(DesktopPad, TheDpadWinsOverTheStick)
{
    DesktopPad pad = standardPad();
    // The string down hides the helper function of that name inside this test, which is why the
    // presses below are written with a leading "::".
    std::string left = std::to_string(BUTTON_LEFT), down = std::to_string(BUTTON_DOWN);
    // The stick stays pushed left throughout. Down replaces left instead of joining it as
    // down-left, and letting go of the d-pad brings left back without a new axis event, so the
    // stick's position has to be remembered while the d-pad is in charge.
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_X, -30000)}, {::down(STANDARD_DPAD_DOWN)}, {::up(STANDARD_DPAD_DOWN)}}),
              "+" + left + " | -" + left + " +" + down + " | -" + down + " +" + left);
}

// Gathered directions never overtake the events after them, and a tap that
// falls in one batch still moves once.
TEST(DesktopPad, AGatheredDirectionTakesEffectBeforeTheNextEventThatReachesTheDispatch)
{
    DesktopPad pad = standardPad();
    std::string right = std::to_string(BUTTON_RIGHT), a = std::to_string(BUTTON_A);
    // The direction must come first, or A would act on the cell the cursor is about to leave.
    EXPECT_EQ(play(pad, {{axisEvent(STANDARD_LEFT_X, 30000), down(STANDARD_A)}}), "+" + right + " +" + a);
    DesktopPad tapped = standardPad();
    // The d-pad is at rest again when the batch ends, so a comparison of the final position with
    // the last one sent would lose the tap.
    EXPECT_EQ(play(tapped, {{down(STANDARD_DPAD_RIGHT), up(STANDARD_DPAD_RIGHT)}}), "+" + right + " -" + right);
    DesktopPad moved = standardPad();
    // Mouse motion passes unchanged, yet it too must push the waiting direction out ahead of
    // itself.
    EXPECT_EQ(play(moved, {{axisEvent(STANDARD_LEFT_X, 30000), typedEvent(SDL_MOUSEMOTION)}}), "+" + right + " mouse");
}

TEST(DesktopPad, TriggersSetTheVolumeWithoutFlickering)
{
    DesktopPad pad = standardPad();
    std::string louder = std::to_string(BUTTON_VOLUME_UP), quieter = std::to_string(BUTTON_VOLUME_DOWN);
    // Between the two limits a trigger keeps its last state. One short of TRIGGER_PRESS is silent,
    // TRIGGER_PRESS presses, falling to TRIGGER_RELEASE and rising again changes nothing, and one
    // below TRIGGER_RELEASE lets go. With a single limit, a finger trembling around it would send
    // a press and a release each time. The last two batches take the left trigger from full to
    // zero.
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
    // Right is held from the first batch on, and the five batches after it must stay silent: stick
    // noise, axes without a use, a hat and the guide button, and a trigger just short of its
    // limit. The expected text is therefore one press and five separators.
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
    // No direction is waiting here, so nothing is put in front of these events: three go in, and
    // the same three come out in their order.
    EXPECT_EQ(play(pad, {{keyEvent(SDL_KEYDOWN, SDLK_a), typedEvent(SDL_MOUSEMOTION), typedEvent(SDL_QUIT)}}),
              "key mouse quit");
}

// On Windows the classic SDL presents every pad in the Windows layout, and no
// setting changes that; elsewhere sdl12-compat's setting asks for the standard
// layout, and without it the pad's own numbers are read.
TEST(DesktopPad, TheLayoutIsTheBuildsAndOutsideWindowsTheSettings)
{
    struct Case {
        const char* setting; // nullptr: unset
        int layout;          // outside Windows
    };
    // Unset, empty, "0" and "false" in small or capital letters all leave the setting off; the
    // other values tried here switch the standard layout on.
    const Case cases[] = {
        {nullptr, PAD_LAYOUT_RAW},  {"", PAD_LAYOUT_RAW},          {"0", PAD_LAYOUT_RAW},
        {"false", PAD_LAYOUT_RAW},  {"FALSE", PAD_LAYOUT_RAW},     {"1", PAD_LAYOUT_STANDARD},
        {"yes", PAD_LAYOUT_STANDARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting == nullptr ? "unset" : c.setting);
        // Unset has to be made, not assumed: the variable may have been inherited from the shell
        // that started the tests.
        if (c.setting == nullptr)
            unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        else
            setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", c.setting, 1);
        // The pad is started after the variable is set, because the layout is chosen in
        // startDesktopPad.
        DesktopPad pad;
        startDesktopPad(pad);
#ifdef _WIN32
        // Each setting is still tried on Windows, and none of them may move the layout.
        EXPECT_EQ(pad.layout, PAD_LAYOUT_WINDOWS);
#else
        EXPECT_EQ(pad.layout, c.layout);
#endif
    }
    // The environment is shared by the whole process and the last case leaves "yes" in it, so it
    // is cleared for the tests that run afterwards.
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
}

// In the raw layout the pad's own numbers pass through, and its axes and hats,
// meaningless to the game, are still swallowed.
TEST(DesktopPad, TheRawLayoutPassesButtonsAndSwallowsAxes)
{
    DesktopPad pad = padIn(PAD_LAYOUT_RAW);
    // Button 0 must come out as 0, not translated. The axis value and the hat position between its
    // press and release would give a direction in another layout, but here they leave no trace.
    EXPECT_EQ(play(pad, {{down(0), axisEvent(STANDARD_LEFT_X, 30000), hatEvent(SDL_HAT_UP), up(0)},
                         {down(BUTTON_START), up(BUTTON_START)}}),
              "+0 -0 | +" + std::to_string(BUTTON_START) + " -" + std::to_string(BUTTON_START));
}

// ---- the Windows layout: an XInput pad through winmm ----

// The hat reports its whole position in each event: rolling round it changes
// the direction, a tap inside one batch still moves once, and the hat wins
// over the stick as the d-pad does.
TEST(DesktopPad, TheHatRollsTapsAndWinsOverTheStickOnWindows)
{
    // Here the string up hides the helper up, while the name downward keeps the helper down free
    // for the press of WINDOWS_A below.
    std::string up = std::to_string(BUTTON_UP), upRight = std::to_string(BUTTON_UP_RIGHT),
                right = std::to_string(BUTTON_RIGHT), downward = std::to_string(BUTTON_DOWN),
                left = std::to_string(BUTTON_LEFT), a = std::to_string(BUTTON_A);
    DesktopPad rolled = windowsPad();
    // No centred position is sent between the steps, so each new position has to release the
    // direction before it.
    EXPECT_EQ(play(rolled, {{hat(SDL_HAT_UP)}, {hat(SDL_HAT_RIGHTUP)}, {hat(SDL_HAT_RIGHT)}, {hat(SDL_HAT_CENTERED)}}),
              "+" + up + " | -" + up + " +" + upRight + " | -" + upRight + " +" + right + " | -" + right);
    DesktopPad tapped = windowsPad();
    // The hat is centred again before the batch ends, so both halves of the tap must come out, and
    // both before A.
    EXPECT_EQ(play(tapped, {{hat(SDL_HAT_DOWN), hat(SDL_HAT_CENTERED), down(WINDOWS_A)}}),
              "+" + downward + " -" + downward + " +" + a);
    DesktopPad both = windowsPad();
    // The stick is held left all the time: the hat's down replaces it, and centring the hat brings
    // left back.
    EXPECT_EQ(play(both, {{axisEvent(WINDOWS_LEFT_X, -30000)}, {hat(SDL_HAT_DOWN)}, {hat(SDL_HAT_CENTERED)}}),
              "+" + left + " | -" + left + " +" + downward + " | -" + downward + " +" + left);
}

// The shared axis: the left trigger drives it up, the right one down, each
// pressed from TRIGGER_PRESS on and released under TRIGGER_RELEASE; a swing
// from one to the other between two reads lets go of one before the other.
TEST(DesktopPad, TheTriggersOnTheirSharedAxisSetTheVolumeWithoutFlickeringOnWindows)
{
    std::string louder = std::to_string(BUTTON_VOLUME_UP), quieter = std::to_string(BUTTON_VOLUME_DOWN);
    DesktopPad pad = windowsPad();
    // Negative values are the right trigger and louder, positive ones the left trigger and
    // quieter. The first nine batches take each side through its two limits. Then the axis jumps
    // from 32767 to -32768 and back with no reading near 0, and each jump must release one button
    // before pressing the other. -32768 has no positive counterpart in 16 bits, so its size has to
    // be compared in a wider type or with its sign kept.
    EXPECT_EQ(play(pad, {{axisEvent(WINDOWS_TRIGGERS, -(TRIGGER_PRESS - 1))},
                         {axisEvent(WINDOWS_TRIGGERS, -TRIGGER_PRESS)},
                         {axisEvent(WINDOWS_TRIGGERS, -TRIGGER_RELEASE)},
                         {axisEvent(WINDOWS_TRIGGERS, -32768)},
                         {axisEvent(WINDOWS_TRIGGERS, -(TRIGGER_RELEASE - 1))},
                         {axisEvent(WINDOWS_TRIGGERS, TRIGGER_PRESS - 1)},
                         {axisEvent(WINDOWS_TRIGGERS, TRIGGER_PRESS)},
                         {axisEvent(WINDOWS_TRIGGERS, TRIGGER_RELEASE)},
                         {axisEvent(WINDOWS_TRIGGERS, TRIGGER_RELEASE - 1)},
                         {axisEvent(WINDOWS_TRIGGERS, 32767)},
                         {axisEvent(WINDOWS_TRIGGERS, -32768)},
                         {axisEvent(WINDOWS_TRIGGERS, 32767)},
                         {axisEvent(WINDOWS_TRIGGERS, 0)}}),
              " | +" + louder + " |  |  | -" + louder + " |  | +" + quieter + " |  | -" + quieter + " | +" +
                  quieter + " | -" + quieter + " +" + louder + " | -" + louder + " +" + quieter + " | -" + quieter);
}

// The most one event makes: a diagonal gathered from the stick, then both
// triggers' changes from one swing of their axis.
TEST(DesktopPad, ASwingOfTheTriggersAfterAGatheredDirectionIsFourEventsOnWindows)
{
    DesktopPad pad = windowsPad();
    std::string right = std::to_string(BUTTON_RIGHT), downRight = std::to_string(BUTTON_DOWN_RIGHT),
                louder = std::to_string(BUTTON_VOLUME_UP), quieter = std::to_string(BUTTON_VOLUME_DOWN);
    // In the first batch the trigger event pushes out the waiting right. In the second, Y turns
    // right into down-right, and the swing that follows must answer with that change and its own:
    // release, press, release, press. All four come from one call of mapDesktopPad, so
    // DESKTOP_PAD_EVENTS_MAX may not be less than four.
    EXPECT_EQ(play(pad, {{axisEvent(WINDOWS_LEFT_X, 30000), axisEvent(WINDOWS_TRIGGERS, 32767)},
                         {axisEvent(WINDOWS_LEFT_Y, 30000), axisEvent(WINDOWS_TRIGGERS, -32768)}}),
              "+" + right + " +" + quieter + " | -" + right + " +" + downRight + " -" + quieter + " +" + louder);
}

// Each of these would otherwise repeat the held button in the dispatch.
TEST(DesktopPad, TheRightStickOtherAxesHatsAndBallsNeverReachTheDispatchOnWindows)
{
    DesktopPad pad = windowsPad();
    std::string right = std::to_string(BUTTON_RIGHT);
    SDL_Event ball = typedEvent(SDL_JOYBALLMOTION);
    // Right is held by the first hat, and six silent batches follow. The second hat's centred
    // position must not release it, and the shared axis stays one short of TRIGGER_PRESS on either
    // side. The last batch reports the held position again, which must not become a second press.
    EXPECT_EQ(play(pad, {{hat(SDL_HAT_RIGHT)},
                         {axisEvent(WINDOWS_LEFT_X, 3000), axisEvent(WINDOWS_LEFT_Y, -STICK_DEAD_ZONE)},
                         {axisEvent(3, 32767), axisEvent(4, -32768), axisEvent(5, 20000), axisEvent(6, 1000)},
                         {down(WINDOWS_RIGHT_STICK), up(WINDOWS_RIGHT_STICK), down(12), up(12)},
                         {hat(SDL_HAT_UP, 1), hat(SDL_HAT_CENTERED, 1), ball},
                         {axisEvent(WINDOWS_TRIGGERS, TRIGGER_PRESS - 1), axisEvent(WINDOWS_TRIGGERS, 1 - TRIGGER_PRESS)},
                         {hat(SDL_HAT_RIGHT)}}),
              "+" + right + " |  |  |  |  |  | ");
    // Right is still held on this pad, yet the events that pass through must not bring its press
    // along again.
    EXPECT_EQ(play(pad, {{typedEvent(SDL_MOUSEMOTION), keyEvent(SDL_KEYDOWN, SDLK_a), typedEvent(SDL_QUIT)}}),
              "mouse key quit");
}

} // namespace

// The desktop's gamepad: the layouts the desktop's SDL presents a pad in, turned into the handheld's pad buttons.
#include "desktop_pad.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "game_state.h"
#include "pad.h"

void startDesktopPad(DesktopPad& pad)
{
    memset(&pad, 0, sizeof pad);
    pad.direction = NO_BUTTON;
#ifdef _WIN32
    // The classic SDL that the Windows build links has no other layout to
    // offer, whatever the settings say.
    pad.layout = PAD_LAYOUT_WINDOWS;
#else
    const char* setting = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    int standard = setting != NULL && setting[0] != '\0' && strcmp(setting, "0") != 0 &&
                   strcasecmp(setting, "false") != 0;
    pad.layout = standard ? PAD_LAYOUT_STANDARD : PAD_LAYOUT_RAW;
#endif
}

// The handheld's button for a button of the standard layout, or -1.
static int standardHandheldButton(int standard)
{
    switch (standard) {
    case STANDARD_A:
        return BUTTON_A;
    case STANDARD_B:
        return BUTTON_B;
    case STANDARD_X:
        return BUTTON_X;
    case STANDARD_Y:
        return BUTTON_Y;
    case STANDARD_BACK:
        return BUTTON_SELECT;
    case STANDARD_START:
        return BUTTON_START;
    case STANDARD_LEFT_STICK:
        return BUTTON_STICK_PRESS;
    case STANDARD_LEFT_SHOULDER:
        return BUTTON_L;
    case STANDARD_RIGHT_SHOULDER:
        return BUTTON_R;
    default:
        return -1;
    }
}

// The handheld's button for a button of the Windows layout, or -1.
static int windowsHandheldButton(int windows)
{
    switch (windows) {
    case WINDOWS_A:
        return BUTTON_A;
    case WINDOWS_B:
        return BUTTON_B;
    case WINDOWS_X:
        return BUTTON_X;
    case WINDOWS_Y:
        return BUTTON_Y;
    case WINDOWS_LEFT_SHOULDER:
        return BUTTON_L;
    case WINDOWS_RIGHT_SHOULDER:
        return BUTTON_R;
    case WINDOWS_BACK:
        return BUTTON_SELECT;
    case WINDOWS_START:
        return BUTTON_START;
    case WINDOWS_LEFT_STICK:
        return BUTTON_STICK_PRESS;
    default:
        return -1;
    }
}

// The direction button for a horizontal and a vertical step (-1, 0 or 1 each).
static int directionButton(int across, int down)
{
    // Indexed by down + 1, then across + 1.
    static const int buttons[3][3] = {
        {BUTTON_UP_LEFT, BUTTON_UP, BUTTON_UP_RIGHT},
        {BUTTON_LEFT, NO_BUTTON, BUTTON_RIGHT},
        {BUTTON_DOWN_LEFT, BUTTON_DOWN, BUTTON_DOWN_RIGHT},
    };
    return buttons[down + 1][across + 1];
}

static int stickStep(int value)
{
    if (value < -STICK_DEAD_ZONE)
        return -1;
    if (value > STICK_DEAD_ZONE)
        return 1;
    return 0;
}

static int held(int directions, int bit)
{
    return (directions & bit) != 0;
}

// The direction of the d-pad when any of it is pressed, else of the stick;
// releases the old direction's button and presses the new one's when they
// differ. Writes at most two events.
static int changeDirection(DesktopPad& pad, SDL_Event* out)
{
    int across = pad.stickX;
    int down = pad.stickY;
    if (pad.dpadHeld != 0) {
        across = held(pad.dpadHeld, SDL_HAT_RIGHT) - held(pad.dpadHeld, SDL_HAT_LEFT);
        down = held(pad.dpadHeld, SDL_HAT_DOWN) - held(pad.dpadHeld, SDL_HAT_UP);
    }
    int direction = directionButton(across, down);
    pad.dpadFresh = 0;
    if (direction == pad.direction)
        return 0;
    int count = 0;
    if (pad.direction != NO_BUTTON)
        out[count++] = padButtonEvent(pad.direction, 0);
    if (direction != NO_BUTTON)
        out[count++] = padButtonEvent(direction, 1);
    pad.direction = direction;
    return count;
}

// The d-pad's directions now held. The release of a press that has not taken
// effect yet lets it take effect first, so a tap short enough to fall in one
// batch of events still moves once. Other changes are gathered like presses:
// letting go of a diagonal must not step along the direction released last.
// Writes at most two events.
static int changeDpad(DesktopPad& pad, int directions, SDL_Event* out)
{
    int count = 0;
    if (pad.dpadFresh & ~directions)
        count = changeDirection(pad, out);
    pad.dpadFresh |= directions & ~pad.dpadHeld;
    pad.dpadHeld = directions;
    return count;
}

// Writes at most three events.
static int changeTrigger(DesktopPad& pad, int& pressed, int value, int button, SDL_Event* out)
{
    int now = pressed ? value >= TRIGGER_RELEASE : value >= TRIGGER_PRESS;
    if (now == pressed)
        return 0;
    pressed = now;
    int count = changeDirection(pad, out);
    out[count++] = padButtonEvent(button, now);
    return count;
}

// A handheld button's press or release, after the direction gathered so far.
static int changeButton(DesktopPad& pad, int button, int pressed, SDL_Event* out)
{
    if (button < 0)
        return 0;
    int count = changeDirection(pad, out);
    out[count++] = padButtonEvent(button, pressed);
    return count;
}

static int mapStandardButton(DesktopPad& pad, const SDL_Event& event, SDL_Event* out)
{
    int pressed = event.type == SDL_JOYBUTTONDOWN;
    int bit = 0;
    switch (event.jbutton.button) {
    case STANDARD_DPAD_UP:
        bit = SDL_HAT_UP;
        break;
    case STANDARD_DPAD_DOWN:
        bit = SDL_HAT_DOWN;
        break;
    case STANDARD_DPAD_LEFT:
        bit = SDL_HAT_LEFT;
        break;
    case STANDARD_DPAD_RIGHT:
        bit = SDL_HAT_RIGHT;
        break;
    default:
        return changeButton(pad, standardHandheldButton(event.jbutton.button), pressed, out);
    }
    return changeDpad(pad, pressed ? pad.dpadHeld | bit : pad.dpadHeld & ~bit, out);
}

// The trigger on the far side of the middle can only have been let go: its
// release comes first, so that the other's press is the button held
// afterwards. Writes at most four events.
static int changeSharedTriggers(DesktopPad& pad, int value, SDL_Event* out)
{
    if (value > 0) {
        int count = changeTrigger(pad, pad.rightTrigger, 0, BUTTON_VOLUME_UP, out);
        return count + changeTrigger(pad, pad.leftTrigger, value, BUTTON_VOLUME_DOWN, out + count);
    }
    int count = changeTrigger(pad, pad.leftTrigger, 0, BUTTON_VOLUME_DOWN, out);
    return count + changeTrigger(pad, pad.rightTrigger, -value, BUTTON_VOLUME_UP, out + count);
}

// An axis of the standard or the Windows layout.
static int mapAxis(DesktopPad& pad, int axis, int value, SDL_Event* out)
{
    int windows = pad.layout == PAD_LAYOUT_WINDOWS;
    if (axis == (windows ? WINDOWS_LEFT_X : STANDARD_LEFT_X)) {
        pad.stickX = stickStep(value);
        return 0;
    }
    if (axis == (windows ? WINDOWS_LEFT_Y : STANDARD_LEFT_Y)) {
        pad.stickY = stickStep(value);
        return 0;
    }
    if (windows)
        return axis == WINDOWS_TRIGGERS ? changeSharedTriggers(pad, value, out) : 0;
    if (axis == STANDARD_LEFT_TRIGGER)
        return changeTrigger(pad, pad.leftTrigger, value, BUTTON_VOLUME_DOWN, out);
    if (axis == STANDARD_RIGHT_TRIGGER)
        return changeTrigger(pad, pad.rightTrigger, value, BUTTON_VOLUME_UP, out);
    return 0;
}

int mapDesktopPad(DesktopPad& pad, const SDL_Event& event, SDL_Event out[DESKTOP_PAD_EVENTS_MAX])
{
    int standard = pad.layout == PAD_LAYOUT_STANDARD;
    int windows = pad.layout == PAD_LAYOUT_WINDOWS;
    switch (event.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (standard)
            return mapStandardButton(pad, event, out);
        if (windows)
            return changeButton(pad, windowsHandheldButton(event.jbutton.button), event.type == SDL_JOYBUTTONDOWN,
                                out);
        break;
    case SDL_JOYAXISMOTION:
        return standard || windows ? mapAxis(pad, event.jaxis.axis, event.jaxis.value, out) : 0;
    case SDL_JOYHATMOTION:
        if (windows && event.jhat.hat == WINDOWS_DPAD_HAT)
            return changeDpad(pad, event.jhat.value & (SDL_HAT_UP | SDL_HAT_DOWN | SDL_HAT_LEFT | SDL_HAT_RIGHT),
                              out);
        return 0;
    case SDL_JOYBALLMOTION:
        return 0;
    default:
        break;
    }
    int count = changeDirection(pad, out);
    out[count++] = event;
    return count;
}

int settleDesktopPad(DesktopPad& pad, SDL_Event out[2])
{
    return changeDirection(pad, out);
}

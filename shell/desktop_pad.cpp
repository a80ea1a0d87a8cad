// The desktop's gamepad: sdl12-compat's standard controller layout turned into the handheld's pad buttons.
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
    const char* setting = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    pad.standardLayout = setting != NULL && setting[0] != '\0' && strcmp(setting, "0") != 0 &&
                         strcasecmp(setting, "false") != 0;
}

// The handheld's button for a button of the standard layout, or -1.
static int handheldButton(int standard)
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

// The direction of the d-pad when any of it is pressed, else of the stick;
// releases the old direction's button and presses the new one's when they
// differ. Writes at most two events.
static int changeDirection(DesktopPad& pad, SDL_Event* out)
{
    int across = pad.dpadRight - pad.dpadLeft;
    int down = pad.dpadDown - pad.dpadUp;
    if (!(pad.dpadUp || pad.dpadDown || pad.dpadLeft || pad.dpadRight)) {
        across = pad.stickX;
        down = pad.stickY;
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

static int changeTrigger(DesktopPad& pad, int& pressed, int value, int button, SDL_Event out[3])
{
    int now = pressed ? value >= TRIGGER_RELEASE : value >= TRIGGER_PRESS;
    if (now == pressed)
        return 0;
    pressed = now;
    int count = changeDirection(pad, out);
    out[count++] = padButtonEvent(button, now);
    return count;
}

static int mapStandardButton(DesktopPad& pad, const SDL_Event& event, SDL_Event out[3])
{
    int pressed = event.type == SDL_JOYBUTTONDOWN;
    int* dpad = NULL;
    int bit = 0;
    switch (event.jbutton.button) {
    case STANDARD_DPAD_UP:
        dpad = &pad.dpadUp;
        bit = 1;
        break;
    case STANDARD_DPAD_DOWN:
        dpad = &pad.dpadDown;
        bit = 2;
        break;
    case STANDARD_DPAD_LEFT:
        dpad = &pad.dpadLeft;
        bit = 4;
        break;
    case STANDARD_DPAD_RIGHT:
        dpad = &pad.dpadRight;
        bit = 8;
        break;
    default:
        break;
    }
    if (dpad != NULL) {
        // The release of a press that has not taken effect yet lets it take
        // effect first, so a tap short enough to fall in one batch of events
        // still moves once. Other releases are gathered like presses: letting
        // go of a diagonal must not step along the button released last.
        int count = 0;
        if (!pressed && (pad.dpadFresh & bit))
            count = changeDirection(pad, out);
        *dpad = pressed;
        if (pressed)
            pad.dpadFresh |= bit;
        return count;
    }
    int button = handheldButton(event.jbutton.button);
    if (button < 0)
        return 0;
    int count = changeDirection(pad, out);
    out[count++] = padButtonEvent(button, pressed);
    return count;
}

static int mapStandardAxis(DesktopPad& pad, const SDL_Event& event, SDL_Event out[3])
{
    int value = event.jaxis.value;
    switch (event.jaxis.axis) {
    case STANDARD_LEFT_X:
        pad.stickX = stickStep(value);
        return 0;
    case STANDARD_LEFT_Y:
        pad.stickY = stickStep(value);
        return 0;
    case STANDARD_LEFT_TRIGGER:
        return changeTrigger(pad, pad.leftTrigger, value, BUTTON_VOLUME_DOWN, out);
    case STANDARD_RIGHT_TRIGGER:
        return changeTrigger(pad, pad.rightTrigger, value, BUTTON_VOLUME_UP, out);
    default:
        return 0;
    }
}

int mapDesktopPad(DesktopPad& pad, const SDL_Event& event, SDL_Event out[3])
{
    switch (event.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (pad.standardLayout)
            return mapStandardButton(pad, event, out);
        break;
    case SDL_JOYAXISMOTION:
        return pad.standardLayout ? mapStandardAxis(pad, event, out) : 0;
    case SDL_JOYHATMOTION:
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

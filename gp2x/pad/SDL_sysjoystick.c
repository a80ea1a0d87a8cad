/* SDL 1.2 joystick driver for the console's pad: /dev/GPIO as joystick 0 with 19 buttons, no axes, hats or balls; and the F-200's touchscreen as the left mouse button. */
#include "SDL_config.h"

#include <fcntl.h>
#include <unistd.h>

#include "SDL_error.h"
#include "SDL_events.h"
#include "SDL_joystick.h"
#include "SDL_stdinc.h"
#include "../SDL_sysjoystick.h"
#include "../SDL_joystick_c.h"

#include "gpio_pad.h"
#include "touch_screen.h"

static const char padName[] = "GP2X pad";

/* The device stays open from init to quit; -1 when there is no pad. */
static int padFd = -1;

/* The touchscreen, read along with the pad; -1 without one (the F-100). */
static int touchFd = -1;
static TouchScreen touch;

struct joystick_hwdata {
    uint32_t word; /* the buttons as last reported to SDL */
};

static void openTouchScreen(void)
{
    TouchCalibration calibration;
    const char* file = SDL_getenv(TOUCH_CALIBRATION_VARIABLE);
    /* Non-blocking: an untouched screen has nothing to read, and the loop
       must not wait for it. No device is the F-100: silence, as for the pad. */
    touchFd = open(TOUCH_DEVICE, O_RDONLY | O_NONBLOCK);
    if (touchFd < 0) {
        return;
    }
    touchLoadCalibration(file != NULL && file[0] != '\0' ? file : TOUCH_CALIBRATION_FILE, &calibration);
    touchStart(&touch, &calibration);
}

int SDL_SYS_JoystickInit(void)
{
    openTouchScreen();
    padFd = open(GPIO_PAD_DEVICE, O_RDONLY);
    /* No device is no pad, not an error: the game runs without one. */
    SDL_numjoysticks = padFd < 0 ? 0 : 1;
    return SDL_numjoysticks;
}

const char* SDL_SYS_JoystickName(int index)
{
    if (index != 0 || padFd < 0) {
        SDL_SetError("No joystick %d", index);
        return NULL;
    }
    return padName;
}

int SDL_SYS_JoystickOpen(SDL_Joystick* joystick)
{
    if (joystick->index != 0 || padFd < 0) {
        SDL_SetError("No joystick %d", joystick->index);
        return -1;
    }
    joystick->hwdata = (struct joystick_hwdata*)SDL_malloc(sizeof *joystick->hwdata);
    if (joystick->hwdata == NULL) {
        SDL_OutOfMemory();
        return -1;
    }
    /* Buttons already held when the pad opens are reported as presses by the first update. */
    joystick->hwdata->word = 0;
    joystick->naxes = 0;
    joystick->nhats = 0;
    joystick->nballs = 0;
    joystick->nbuttons = GPIO_PAD_BUTTONS;
    return 0;
}

static void reportButton(void* context, int button, int pressed)
{
    SDL_PrivateJoystickButton((SDL_Joystick*)context, (Uint8)button, pressed ? SDL_PRESSED : SDL_RELEASED);
}

/* The left button at the touch's point. The event is posted whole: SDL's
   SDL_PrivateMouseButton takes (0, 0) for "where the mouse already is" and
   would move a tap on the screen's top-left corner to the last point, and it
   keeps a mouse state that this build, without a mouse, has no use for. No
   motion is posted: the game repeats the held pad button on any event that is
   not a press or a release. */
static void postTouch(const TouchEvent* touchEvent)
{
    SDL_Event event;
    Uint8 type = touchEvent->pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    if (SDL_EventState(type, SDL_QUERY) != SDL_ENABLE) {
        return;
    }
    SDL_memset(&event, 0, sizeof event);
    event.button.type = type;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = touchEvent->pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = (Uint16)touchEvent->x;
    event.button.y = (Uint16)touchEvent->y;
    /* A full queue loses the event; the next touch starts afresh. */
    SDL_PushEvent(&event);
}

static void updateTouchScreen(void)
{
    TouchEvent event;
    switch (touchUpdate(&touch, touchFd, &event)) {
    case TOUCH_EVENT:
        postTouch(&event);
        break;
    case TOUCH_GONE:
        /* Given up quietly: the pad goes on alone, as on the F-100. */
        close(touchFd);
        touchFd = -1;
        break;
    default:
        break;
    }
}

void SDL_SYS_JoystickUpdate(SDL_Joystick* joystick)
{
    uint32_t word;
    if (touchFd >= 0) {
        updateTouchScreen();
    }
    if (joystick->hwdata == NULL || padFd < 0 || !gpioPadRead(padFd, &word)) {
        return;
    }
    gpioPadReportChanges(joystick->hwdata->word, word, reportButton, joystick);
    joystick->hwdata->word = word;
}

void SDL_SYS_JoystickClose(SDL_Joystick* joystick)
{
    if (joystick->hwdata != NULL) {
        SDL_free(joystick->hwdata);
        joystick->hwdata = NULL;
    }
}

void SDL_SYS_JoystickQuit(void)
{
    if (touchFd >= 0) {
        close(touchFd);
        touchFd = -1;
    }
    if (padFd >= 0) {
        close(padFd);
        padFd = -1;
    }
}

/* SDL 1.2 joystick driver for the console's pad: /dev/GPIO as joystick 0 with 19 buttons, no axes, hats or balls. */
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

static const char padName[] = "GP2X pad";

/* The device stays open from init to quit; -1 when there is no pad. */
static int padFd = -1;

struct joystick_hwdata {
    uint32_t word; /* the buttons as last reported to SDL */
};

int SDL_SYS_JoystickInit(void)
{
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

void SDL_SYS_JoystickUpdate(SDL_Joystick* joystick)
{
    uint32_t word;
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
    if (padFd >= 0) {
        close(padFd);
        padFd = -1;
    }
}

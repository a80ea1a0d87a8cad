/* The browser's SDL 1.2 joystick driver: the page's first gamepad (Gamepad API, standard mapping) as joystick 0, in the layout sdl12-compat gives a game controller on Linux. */
/*
 * Built into Debian's SDL 1.2 source by the browser build (copied into
 * src/joystick/gamepad/, in place of the Linux joystick driver). A page sees
 * a gamepad only once a button on it was pressed, after the game opened its
 * joystick, so joystick 0 is always there: at rest while no gamepad is, and
 * read from navigator.getGamepads() at every update. The numbers are SDL 2's
 * game controller's (shell/desktop_pad.h), taken from the W3C standard
 * mapping's; a pad the browser does not map to the standard layout is left
 * alone.
 */
#include "SDL_config.h"

#include <emscripten.h>

#include "SDL_events.h"
#include "SDL_joystick.h"
#include "../SDL_sysjoystick.h"
#include "../SDL_joystick_c.h"

#define BUTTONS 15
#define AXES 6

/* The standard mapping's button for each of SDL 2's controller buttons:
   A, B, X, Y, Back, Guide, Start, the sticks' presses, the shoulders, the d-pad. */
static const int standard_button[BUTTONS] = { 0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15 };

static Uint8 buttons_now[BUTTONS];
static Sint16 axes_now[AXES];

/* Fills the buttons (0 or 1) and axes (-32768..32767; triggers 0..32767) of the
   page's first standard gamepad; 0 when there is none. */
EM_JS(int, gamepad_read, (Uint8 *buttons, Sint16 *axes, const int *map, int nbuttons), {
	if (typeof navigator === 'undefined' || !navigator.getGamepads) return 0;
	var pads;
	// A page whose permissions policy forbids gamepads throws here: no pad.
	try {
		pads = navigator.getGamepads();
	} catch (e) {
		return 0;
	}
	if (!pads) return 0;
	var pad = null;
	for (var i = 0; i < pads.length; i++) {
		if (pads[i] && pads[i].connected && pads[i].mapping === 'standard') { pad = pads[i]; break; }
	}
	// A game that waits for events between its frames must keep reading a
	// pad that is there: its buttons make no events of their own.
	Module['gamepadPresent'] = pad !== null;
	if (pad === null) return 0;
	for (var b = 0; b < nbuttons; b++) {
		var which = HEAP32[(map >> 2) + b];
		HEAPU8[buttons + b] = (which < pad.buttons.length && pad.buttons[which].pressed) ? 1 : 0;
	}
	var axis = function (v) { return Math.max(-32768, Math.min(32767, Math.round(v * 32767))); };
	for (var a = 0; a < 4; a++) HEAP16[(axes >> 1) + a] = a < pad.axes.length ? axis(pad.axes[a]) : 0;
	HEAP16[(axes >> 1) + 4] = pad.buttons.length > 6 ? axis(pad.buttons[6].value) : 0;
	HEAP16[(axes >> 1) + 5] = pad.buttons.length > 7 ? axis(pad.buttons[7].value) : 0;
	return 1;
});

/* A pad the page sees for the first time (a button was pressed on it) wakes
   a game that waits for events, which then reads it at every step. Listened
   for from the first update, not at start-up: the browser readies its
   gamepads then, which costs milliseconds the start has better use for. */
EM_JS(void, gamepad_listen, (void), {
	if (typeof window === 'undefined') return;
	window.addEventListener('gamepadconnected', function () {
		if (Module['eventsWaiting']) Module['eventsWaiting']();
	});
});

static int listening;

int SDL_SYS_JoystickInit(void)
{
	SDL_memset(buttons_now, 0, sizeof buttons_now);
	SDL_memset(axes_now, 0, sizeof axes_now);
	return 1;
}

const char *SDL_SYS_JoystickName(int index)
{
	(void)index;
	return "the page's gamepad (standard layout)";
}

int SDL_SYS_JoystickOpen(SDL_Joystick *joystick)
{
	joystick->nbuttons = BUTTONS;
	joystick->naxes = AXES;
	joystick->nhats = 0;
	joystick->nballs = 0;
	return 0;
}

void SDL_SYS_JoystickUpdate(SDL_Joystick *joystick)
{
	Uint8 buttons[BUTTONS];
	Sint16 axes[AXES];
	int i;
	SDL_memset(buttons, 0, sizeof buttons);
	SDL_memset(axes, 0, sizeof axes);
	if (!listening) {
		gamepad_listen();
		listening = 1;
	}
	/* No gamepad: everything at rest, so a pad that goes lets go of its buttons. */
	gamepad_read(buttons, axes, standard_button, BUTTONS);
	for (i = 0; i < AXES; i++) {
		if (axes[i] != axes_now[i]) {
			axes_now[i] = axes[i];
			SDL_PrivateJoystickAxis(joystick, (Uint8)i, axes[i]);
		}
	}
	for (i = 0; i < BUTTONS; i++) {
		if (buttons[i] != buttons_now[i]) {
			buttons_now[i] = buttons[i];
			SDL_PrivateJoystickButton(joystick, (Uint8)i, buttons[i] ? SDL_PRESSED : SDL_RELEASED);
		}
	}
}

void SDL_SYS_JoystickClose(SDL_Joystick *joystick)
{
	(void)joystick;
}

void SDL_SYS_JoystickQuit(void)
{
}

/* The browser's SDL 1.2 video driver: the game's 320x240x16 screen shown in the page's canvas, and the page's keys, mouse and touches as SDL events. */
/*
 * Built into Debian's SDL 1.2 source by the browser build (copied into
 * src/video/canvas/ and listed by browser/patches/sdl/). The screen stays a
 * plain 5-6-5 surface in memory, as on the console, so blits and raw fills
 * behave as they do there; only the update turns it into the canvas's RGBA.
 * The page (browser/index.html) sizes the canvas on screen; this driver only
 * maps a point on it back to the game's pixels.
 */
#include "SDL_config.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "SDL_video.h"
#include "SDL_mouse.h"
#include "../SDL_sysvideo.h"
#include "../SDL_pixels_c.h"
#include "../../events/SDL_events_c.h"

/* The device, as SDL's drivers name it. */
#undef _THIS
#define _THIS SDL_VideoDevice *this

#define CANVASVID_DRIVER_NAME "canvas"
/* The element the page shows the screen in. */
#define CANVAS_TARGET "#canvas"

struct SDL_PrivateVideoData {
	Uint16 *screen;  /* the game's 5-6-5 pixels */
	Uint8 *rgba;     /* the same, as the canvas takes them */
	int w, h;
};

/* Whether the page has a canvas at all: under node there is none, and the
   dummy driver takes over. */
EM_JS(int, canvas_present, (void), {
	return (typeof document !== 'undefined' && document.querySelector('#canvas') !== null) ? 1 : 0;
});

EM_JS(void, canvas_size, (int w, int h), {
	var canvas = document.querySelector('#canvas');
	canvas.width = w;
	canvas.height = h;
	/* A resized canvas is blank: the next frame must be drawn. */
	Module['canvasShown'] = null;
	if (Module['screenResized']) Module['screenResized']();
});

/* Whether the screen differs from the one shown last, which it then becomes.
   Most animation frames repeat the last picture: converting and uploading
   the whole screen each time kept an idle page's main thread busy. */
EM_JS(int, canvas_changed, (const Uint16 *screen, int n), {
	// Two pixels a step (the screen is calloc'd, so aligned, and 76 800
	// pixels even): the first comparisons run before the browser has
	// compiled this loop, and cost milliseconds at a phone's start.
	var words = n >> 1;
	var now = HEAPU32.subarray(screen >> 2, (screen >> 2) + words);
	var shown = Module['canvasShown'];
	var i = 0;
	if ((n & 1) || (screen & 3)) {
		now = HEAPU16.subarray(screen >> 1, (screen >> 1) + n);
		words = n;
	}
	if (!shown || shown.length !== words || shown.BYTES_PER_ELEMENT !== now.BYTES_PER_ELEMENT) {
		Module['canvasShown'] = now.slice();
		return 1;
	}
	while (i < words && shown[i] === now[i]) i++;
	if (i === words) return 0;
	shown.set(now);
	return 1;
});

EM_JS(void, canvas_put, (const Uint8 *rgba, int w, int h), {
	var canvas = document.querySelector('#canvas');
	var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
	canvas.getContext('2d').putImageData(new ImageData(pixels, w, h), 0, 0);
	if (Module['screenShown']) Module['screenShown']();
});

/* An event was queued: a game that waits for the next one (its loop asks
   for no animation frames while nothing happens) runs again. */
EM_JS(void, canvas_events_waiting, (void), {
	if (Module['eventsWaiting']) Module['eventsWaiting']();
});

/* The page's own switch (browser/index.html): a key's handler may ask for
   full screen, SDL's later call from the game's loop may not. */
EM_JS(void, canvas_toggle_full_screen, (void), {
	if (Module['toggleFullScreen']) Module['toggleFullScreen']();
});

/* Whether the game may take the keys: the focus is on the canvas, or on
   the page itself or an element around the canvas, never on one of the
   page's own controls (a button, a link, the notices' summary), whose
   Enter and Space are theirs. */
EM_JS(int, canvas_has_keys, (void), {
	var focused = document.activeElement;
	return (!focused || focused.contains(document.querySelector('#canvas'))) ? 1 : 0;
});

/* A press on the canvas takes the keys there, even from a focused control:
   the driver keeps the browser's own focus change from its presses. */
EM_JS(void, canvas_focus, (void), {
	document.querySelector('#canvas').focus({ preventScroll: true });
});

/* The browser's own pointer is the game's cursor, shown or hidden over the
   canvas as the game asks. Without a cursor of the driver's, SDL draws its
   arrow into the screen itself, and every move of the mouse then sends the
   whole screen to the canvas once more. */
struct WMcursor {
	int unused;
};
static WMcursor page_pointer;

EM_JS(void, canvas_show_pointer, (int shown), {
	document.querySelector('#canvas').style.cursor = shown ? '' : 'none';
});

/* The canvas's size on the page now, for points in CSS pixels. */
static void css_size(double *w, double *h)
{
	if (emscripten_get_element_css_size(CANVAS_TARGET, w, h) != EMSCRIPTEN_RESULT_SUCCESS || *w <= 0 || *h <= 0) {
		*w = 320;
		*h = 240;
	}
}

static SDL_VideoDevice *current_device;

/* A point on the canvas in CSS pixels, as the game's screen pixel. */
static void screen_point(long tx, long ty, int *x, int *y)
{
	double cw, ch;
	int w = current_device && current_device->hidden->w ? current_device->hidden->w : 320;
	int h = current_device && current_device->hidden->h ? current_device->hidden->h : 240;
	css_size(&cw, &ch);
	*x = (int)(tx * w / cw);
	*y = (int)(ty * h / ch);
	if (*x < 0) *x = 0;
	if (*y < 0) *y = 0;
	if (*x >= w) *x = w - 1;
	if (*y >= h) *y = h - 1;
}

/* The page's key codes (KeyboardEvent.code: the key's place, whatever Num
   Lock or the layout says) as SDL's keys. The volume keys are not here:
   they go by the character they type (key_for_event). */
static const struct { const char *code; SDLKey sym; } key_table[] = {
	{ "ArrowUp", SDLK_UP }, { "ArrowDown", SDLK_DOWN }, { "ArrowLeft", SDLK_LEFT }, { "ArrowRight", SDLK_RIGHT },
	{ "Space", SDLK_SPACE }, { "Enter", SDLK_RETURN }, { "NumpadEnter", SDLK_KP_ENTER },
	{ "Escape", SDLK_ESCAPE }, { "Backspace", SDLK_BACKSPACE },
	{ "PageUp", SDLK_PAGEUP }, { "PageDown", SDLK_PAGEDOWN },
	{ "NumpadAdd", SDLK_KP_PLUS }, { "NumpadSubtract", SDLK_KP_MINUS },
	{ "Numpad0", SDLK_KP0 }, { "Numpad1", SDLK_KP1 }, { "Numpad2", SDLK_KP2 }, { "Numpad3", SDLK_KP3 },
	{ "Numpad4", SDLK_KP4 }, { "Numpad5", SDLK_KP5 }, { "Numpad6", SDLK_KP6 }, { "Numpad7", SDLK_KP7 },
	{ "Numpad8", SDLK_KP8 }, { "Numpad9", SDLK_KP9 },
	{ "F11", SDLK_F11 },
	{ "AltLeft", SDLK_LALT }, { "AltRight", SDLK_RALT },
	{ "ShiftLeft", SDLK_LSHIFT }, { "ShiftRight", SDLK_RSHIFT },
	{ "ControlLeft", SDLK_LCTRL }, { "ControlRight", SDLK_RCTRL },
	{ NULL, SDLK_UNKNOWN }
};

/* The characters of the volume keys, as SDL gives them on the desktop under
   any keyboard layout: '-' is Slash's place on a German keyboard, '+' is
   BracketRight's. */
static const struct { const char *key; SDLKey sym; } character_table[] = {
	{ "-", SDLK_MINUS }, { "=", SDLK_EQUALS }, { "+", SDLK_PLUS },
	{ NULL, SDLK_UNKNOWN }
};

static SDLKey key_for_event(const EmscriptenKeyboardEvent *event)
{
	int i;
	/* The keypad's + and - are its own keys, by place. */
	if (SDL_strncmp(event->code, "Numpad", 6) != 0) {
		for (i = 0; character_table[i].key != NULL; i++) {
			if (SDL_strcmp(character_table[i].key, event->key) == 0) {
				return character_table[i].sym;
			}
		}
	}
	for (i = 0; key_table[i].code != NULL; i++) {
		if (SDL_strcmp(key_table[i].code, event->code) == 0) {
			return key_table[i].sym;
		}
	}
	return SDLK_UNKNOWN;
}

static int is_modifier(SDLKey sym)
{
	return sym == SDLK_LALT || sym == SDLK_RALT || sym == SDLK_LSHIFT || sym == SDLK_RSHIFT ||
	       sym == SDLK_LCTRL || sym == SDLK_RCTRL;
}

/* The keys SDL holds, by the page's code, each with the key it went down as:
   its release is the same key's whatever the layout, the modifiers or the
   focus say by then, and a blur releases them all. */
#define HELD_KEYS_MAX 16
static struct { char code[EM_HTML5_SHORT_STRING_LEN_BYTES]; SDLKey sym; } held_keys[HELD_KEYS_MAX];

/* The slot of the key held by that code; "" finds a free one. */
static int held_key(const char *code)
{
	int i;
	for (i = 0; i < HELD_KEYS_MAX; i++) {
		if (SDL_strcmp(held_keys[i].code, code) == 0) {
			return i;
		}
	}
	return -1;
}

static void send_key(Uint8 state, SDLKey sym, Uint8 scancode)
{
	SDL_keysym keysym;
	SDL_memset(&keysym, 0, sizeof keysym);
	keysym.sym = sym;
	keysym.scancode = scancode;
	SDL_PrivateKeyboard(state, &keysym);
	canvas_events_waiting();
}

static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent *event, void *data)
{
	SDLKey sym;
	int held = held_key(event->code);
	int i;
	(void)data;
	if (type == EMSCRIPTEN_EVENT_KEYUP) {
		if (held < 0) {
			return EM_FALSE;
		}
		sym = held_keys[held].sym;
		held_keys[held].code[0] = '\0';
		send_key(SDL_RELEASED, sym, (Uint8)event->keyCode);
		return !is_modifier(sym);
	}
	if (held >= 0) {
		/* A held key's repeats are the browser's, not the handheld's; the
		   default (an arrow's scrolling) stays kept from the page. */
		return !is_modifier(held_keys[held].sym);
	}
	sym = key_for_event(event);
	/* The browser's own keys (reload, zoom, its menus) keep working, and so
	   do the page's controls when they have the focus. Ctrl, Alt and Meta
	   make any key the browser's (Ctrl or Cmd with = or - is its zoom),
	   except Alt+Return, the full-screen switch; the modifiers themselves
	   reach SDL, which keeps their state. */
	if (sym == SDLK_UNKNOWN || event->repeat || !canvas_has_keys()) {
		return EM_FALSE;
	}
	if (!is_modifier(sym) && (event->ctrlKey || event->metaKey || (event->altKey && sym != SDLK_RETURN))) {
		return EM_FALSE;
	}
	i = held_key("");
	if (i < 0) {
		return EM_FALSE;
	}
	SDL_strlcpy(held_keys[i].code, event->code, sizeof held_keys[i].code);
	held_keys[i].sym = sym;
	if (sym == SDLK_F11 || (sym == SDLK_RETURN && event->altKey)) {
		canvas_toggle_full_screen();
	}
	send_key(SDL_PRESSED, sym, (Uint8)event->keyCode);
	/* Taken: arrows and Space must not scroll the page, F11 not switch the
	   browser's own full screen. A modifier alone keeps its default. */
	return !is_modifier(sym);
}

/* A press and a release of an SDL key, for the page's own buttons (its "New
   game" is the desktop's key for SELECT). */
EMSCRIPTEN_KEEPALIVE void canvas_press_key(int sym)
{
	if (current_device == NULL || sym <= SDLK_FIRST || sym >= SDLK_LAST) {
		return;
	}
	send_key(SDL_PRESSED, (SDLKey)sym, 0);
	send_key(SDL_RELEASED, (SDLKey)sym, 0);
}

static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent *event, void *data)
{
	int x, y;
	(void)data;
	screen_point(event->targetX, event->targetY, &x, &y);
	if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
		/* The page's buttons 0, 1, 2 are SDL's left, middle, right. Its 3
		   and 4, the back and forward buttons, are the browser's: as SDL's
		   4 and 5 they would be the wheel. */
		Uint8 button = (Uint8)(event->button + 1);
		if (event->button > 2) {
			return EM_FALSE;
		}
		if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
			canvas_focus();
		}
		SDL_PrivateMouseMotion(0, 0, (Sint16)x, (Sint16)y);
		SDL_PrivateMouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? SDL_PRESSED : SDL_RELEASED, button, (Sint16)x, (Sint16)y);
		canvas_events_waiting();
		return EM_TRUE;
	}
	SDL_PrivateMouseMotion(0, 0, (Sint16)x, (Sint16)y);
	canvas_events_waiting();
	return EM_TRUE;
}

/* The wheel's travel in small deltas since its last step, in its events'
   unit, and that unit. */
static double wheel_travel;
static unsigned long wheel_unit = DOM_DELTA_PIXEL;

static EM_BOOL on_wheel(int type, const EmscriptenWheelEvent *event, void *data)
{
	/* A notch's worth and the least a delta of one notch brings, by unit:
	   a notch is 100 pixels in most browsers and 53 or 120 in some, 1 to 3
	   lines, or a page. */
	double notch = 100, least = 50, delta = event->deltaY, size = delta < 0 ? -delta : delta;
	int steps = 0;
	Uint8 button;
	(void)type;
	(void)data;
	/* Ctrl with the wheel (and a trackpad's pinch) is the browser's zoom. */
	if (event->mouse.ctrlKey || event->mouse.metaKey) {
		return EM_FALSE;
	}
	if (delta == 0) {
		return EM_TRUE;
	}
	if (event->deltaMode == DOM_DELTA_LINE) {
		notch = 3;
		least = 1;
	} else if (event->deltaMode == DOM_DELTA_PAGE) {
		notch = 1;
		least = 1;
	}
	if (event->deltaMode != wheel_unit || (delta < 0) != (wheel_travel < 0)) {
		/* A turn the other way starts afresh. */
		wheel_travel = 0;
		wheel_unit = event->deltaMode;
	}
	if (size >= least) {
		/* A notch of its own, or notches the browser merged: one step each. */
		steps = (int)(size / notch + 0.5);
		if (steps < 1) {
			steps = 1;
		}
		wheel_travel = 0;
	} else {
		/* A trackpad's small deltas add up: a step for each notch's worth,
		   the rest kept for the next. */
		wheel_travel += delta;
		while (wheel_travel >= notch || wheel_travel <= -notch) {
			steps++;
			wheel_travel += delta < 0 ? notch : -notch;
		}
	}
	/* Each step a notch, as SDL 1.2 gives a wheel on X11. */
	button = delta < 0 ? SDL_BUTTON_WHEELUP : SDL_BUTTON_WHEELDOWN;
	for (; steps > 0; steps--) {
		SDL_PrivateMouseButton(SDL_PRESSED, button, 0, 0);
		SDL_PrivateMouseButton(SDL_RELEASED, button, 0, 0);
		canvas_events_waiting();
	}
	return EM_TRUE;
}

/* A touch is the F-200's: one finger, its start and end a press and a
   release of the left button where each was. The game tells a touch from a
   click by the event's device (which = 1), as it plays taps by their own
   rule. Both are sent at the touch's end: a touch the browser cancels (it
   took the gesture) never reaches the game. */
static long touch_id = -1;
static int touch_x, touch_y;

static void push_touch(Uint8 state, int x, int y)
{
	SDL_Event event;
	SDL_memset(&event, 0, sizeof event);
	event.type = state == SDL_PRESSED ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	event.button.which = 1;
	event.button.button = SDL_BUTTON_LEFT;
	event.button.state = state;
	event.button.x = (Uint16)x;
	event.button.y = (Uint16)y;
	SDL_PushEvent(&event);
	canvas_events_waiting();
}

static EM_BOOL on_touch(int type, const EmscriptenTouchEvent *event, void *data)
{
	int i, x, y;
	(void)data;
	for (i = 0; i < event->numTouches; i++) {
		const EmscriptenTouchPoint *t = &event->touches[i];
		if (!t->isChanged) {
			continue;
		}
		screen_point(t->targetX, t->targetY, &x, &y);
		if (type == EMSCRIPTEN_EVENT_TOUCHSTART && touch_id < 0) {
			touch_id = t->identifier;
			touch_x = x;
			touch_y = y;
			canvas_focus();
		} else if (type == EMSCRIPTEN_EVENT_TOUCHEND && t->identifier == touch_id) {
			touch_id = -1;
			push_touch(SDL_PRESSED, touch_x, touch_y);
			push_touch(SDL_RELEASED, x, y);
		} else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL && t->identifier == touch_id) {
			touch_id = -1;
		}
	}
	/* No mouse events made up from the touch, and no scrolling. */
	return EM_TRUE;
}

/* The page lost the keyboard (a blur) or went out of sight: the keys and
   buttons held then would never see their releases, so they are released
   now, as SDL does on the desktop when its window loses the focus. Alt held
   through a blur must not make the next Return a full-screen switch. */
static void release_everything(void)
{
	int i;
	for (i = 0; i < HELD_KEYS_MAX; i++) {
		held_keys[i].code[0] = '\0';
	}
	touch_id = -1;
	wheel_travel = 0;
	SDL_ResetKeyboard();
	SDL_ResetMouse();
	canvas_events_waiting();
}

static EM_BOOL on_blur(int type, const EmscriptenFocusEvent *event, void *data)
{
	(void)type;
	(void)event;
	(void)data;
	release_everything();
	return EM_FALSE;
}

static EM_BOOL on_visibility(int type, const EmscriptenVisibilityChangeEvent *event, void *data)
{
	(void)type;
	(void)data;
	if (event->hidden) {
		release_everything();
	}
	return EM_FALSE;
}

static void listen(int on)
{
	const char *doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
	emscripten_set_keydown_callback(doc, NULL, 1, on ? on_key : NULL);
	emscripten_set_keyup_callback(doc, NULL, 1, on ? on_key : NULL);
	emscripten_set_mousedown_callback(CANVAS_TARGET, NULL, 1, on ? on_mouse : NULL);
	emscripten_set_mouseup_callback(CANVAS_TARGET, NULL, 1, on ? on_mouse : NULL);
	emscripten_set_mousemove_callback(CANVAS_TARGET, NULL, 1, on ? on_mouse : NULL);
	emscripten_set_wheel_callback(CANVAS_TARGET, NULL, 1, on ? on_wheel : NULL);
	emscripten_set_touchstart_callback(CANVAS_TARGET, NULL, 1, on ? on_touch : NULL);
	emscripten_set_touchend_callback(CANVAS_TARGET, NULL, 1, on ? on_touch : NULL);
	emscripten_set_touchcancel_callback(CANVAS_TARGET, NULL, 1, on ? on_touch : NULL);
	/* The window's own blur only: a control's taking the focus from the
	   canvas leaves the held keys to their releases. */
	emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, NULL, 0, on ? on_blur : NULL);
	emscripten_set_visibilitychange_callback(NULL, 0, on ? on_visibility : NULL);
}

static int CANVAS_VideoInit(_THIS, SDL_PixelFormat *vformat)
{
	vformat->BitsPerPixel = 16;
	vformat->BytesPerPixel = 2;
	vformat->Rmask = 0xF800;
	vformat->Gmask = 0x07E0;
	vformat->Bmask = 0x001F;
	this->info.current_w = 320;
	this->info.current_h = 240;
	current_device = this;
	listen(1);
	return 0;
}

/* Every size is offered: the canvas takes what the game asks for. */
static SDL_Rect **CANVAS_ListModes(_THIS, SDL_PixelFormat *format, Uint32 flags)
{
	(void)this;
	(void)format;
	(void)flags;
	return (SDL_Rect **)-1;
}

static SDL_Surface *CANVAS_SetVideoMode(_THIS, SDL_Surface *current, int width, int height, int bpp, Uint32 flags)
{
	struct SDL_PrivateVideoData *p = this->hidden;
	/* The new buffers first: when either cannot be had the mode set fails
	   and the old mode stays whole, its sizes and buffers together, so no
	   update writes through a missing buffer. */
	Uint16 *screen = (Uint16 *)SDL_calloc((size_t)width * height, 2);
	Uint8 *rgba = (Uint8 *)SDL_calloc((size_t)width * height, 4);
	/* The canvas shows 5-6-5 pixels only; SDL converts any other depth the
	   game asks for through a shadow surface. */
	(void)bpp;
	if (screen == NULL || rgba == NULL) {
		SDL_free(screen);
		SDL_free(rgba);
		SDL_OutOfMemory();
		return NULL;
	}
	if (!SDL_ReallocFormat(current, 16, 0xF800, 0x07E0, 0x001F, 0)) {
		SDL_free(screen);
		SDL_free(rgba);
		return NULL;
	}
	SDL_free(p->screen);
	SDL_free(p->rgba);
	p->screen = screen;
	p->rgba = rgba;
	current->flags = flags & SDL_FULLSCREEN;
	p->w = current->w = width;
	p->h = current->h = height;
	current->pitch = (Uint16)(width * 2);
	current->pixels = p->screen;
	canvas_size(width, height);
	return current;
}

static int CANVAS_AllocHWSurface(_THIS, SDL_Surface *surface) { (void)this; (void)surface; return -1; }
static void CANVAS_FreeHWSurface(_THIS, SDL_Surface *surface) { (void)this; (void)surface; }
static int CANVAS_LockHWSurface(_THIS, SDL_Surface *surface) { (void)this; (void)surface; return 0; }
static void CANVAS_UnlockHWSurface(_THIS, SDL_Surface *surface) { (void)this; (void)surface; }

static int CANVAS_SetColors(_THIS, int first, int count, SDL_Color *colors)
{
	(void)this; (void)first; (void)count; (void)colors;
	return 1;
}

/* The whole screen, when it changed: 76 800 pixels are less work than
   deciding which rectangles changed, and the page shows one picture a frame
   anyway. */
static void CANVAS_UpdateRects(_THIS, int numrects, SDL_Rect *rects)
{
	struct SDL_PrivateVideoData *p = this->hidden;
	int i, n = p->w * p->h;
	(void)numrects;
	(void)rects;
	if (p->screen == NULL || p->rgba == NULL || !canvas_changed(p->screen, n)) {
		return;
	}
	for (i = 0; i < n; i++) {
		Uint16 c = p->screen[i];
		Uint8 r = (Uint8)(c >> 11), g = (Uint8)((c >> 5) & 0x3F), b = (Uint8)(c & 0x1F);
		/* Each channel widened to 8 bits by repeating its high bits, so
		   white stays white and black black. */
		p->rgba[4 * i] = (Uint8)((r << 3) | (r >> 2));
		p->rgba[4 * i + 1] = (Uint8)((g << 2) | (g >> 4));
		p->rgba[4 * i + 2] = (Uint8)((b << 3) | (b >> 2));
		p->rgba[4 * i + 3] = 0xFF;
	}
	canvas_put(p->rgba, p->w, p->h);
}

static WMcursor *CANVAS_CreateWMCursor(_THIS, Uint8 *data, Uint8 *mask, int w, int h, int hot_x, int hot_y)
{
	(void)this; (void)data; (void)mask; (void)w; (void)h; (void)hot_x; (void)hot_y;
	return &page_pointer;
}

static void CANVAS_FreeWMCursor(_THIS, WMcursor *cursor)
{
	(void)this; (void)cursor;
}

static int CANVAS_ShowWMCursor(_THIS, WMcursor *cursor)
{
	(void)this;
	canvas_show_pointer(cursor != NULL);
	return 1;
}

/* The page's events reach SDL from their own handlers; nothing to fetch. */
static void CANVAS_PumpEvents(_THIS) { (void)this; }
static void CANVAS_InitOSKeymap(_THIS) { (void)this; }

static void CANVAS_VideoQuit(_THIS)
{
	listen(0);
	current_device = NULL;
	SDL_free(this->hidden->screen);
	SDL_free(this->hidden->rgba);
	this->hidden->screen = NULL;
	this->hidden->rgba = NULL;
	this->screen->pixels = NULL;
}

static int CANVAS_Available(void)
{
	return canvas_present();
}

static void CANVAS_DeleteDevice(SDL_VideoDevice *device)
{
	SDL_free(device->hidden);
	SDL_free(device);
}

static SDL_VideoDevice *CANVAS_CreateDevice(int devindex)
{
	SDL_VideoDevice *device = (SDL_VideoDevice *)SDL_calloc(1, sizeof(SDL_VideoDevice));
	(void)devindex;
	if (device == NULL) {
		SDL_OutOfMemory();
		return NULL;
	}
	device->hidden = (struct SDL_PrivateVideoData *)SDL_calloc(1, sizeof(struct SDL_PrivateVideoData));
	if (device->hidden == NULL) {
		SDL_free(device);
		SDL_OutOfMemory();
		return NULL;
	}
	device->VideoInit = CANVAS_VideoInit;
	device->ListModes = CANVAS_ListModes;
	device->SetVideoMode = CANVAS_SetVideoMode;
	device->SetColors = CANVAS_SetColors;
	device->UpdateRects = CANVAS_UpdateRects;
	device->VideoQuit = CANVAS_VideoQuit;
	device->AllocHWSurface = CANVAS_AllocHWSurface;
	device->LockHWSurface = CANVAS_LockHWSurface;
	device->UnlockHWSurface = CANVAS_UnlockHWSurface;
	device->FreeHWSurface = CANVAS_FreeHWSurface;
	device->InitOSKeymap = CANVAS_InitOSKeymap;
	device->PumpEvents = CANVAS_PumpEvents;
	device->CreateWMCursor = CANVAS_CreateWMCursor;
	device->FreeWMCursor = CANVAS_FreeWMCursor;
	device->ShowWMCursor = CANVAS_ShowWMCursor;
	device->free = CANVAS_DeleteDevice;
	return device;
}

VideoBootStrap CANVAS_bootstrap = {
	CANVASVID_DRIVER_NAME, "the page's canvas (Noughts' browser driver)",
	CANVAS_Available, CANVAS_CreateDevice
};

// The desktop's stand-in for the handheld's pad: mapped keys become pad button events.
#include "desktop_keys.h"

#include "pad.h"

int padButtonForKey(SDLKey key)
{
    // SDL 1.2 (classic on X11, and sdl12-compat) reports the keypad's digit keys
    // as SDLK_KP0..SDLK_KP9 whether Num Lock is on or off, so Page Up and Page
    // Down (L and R) never collide with keypad 9 and 3.
    switch (key) {
    case SDLK_UP:
    case SDLK_KP8:
        return BUTTON_UP;
    case SDLK_KP7:
        return BUTTON_UP_LEFT;
    case SDLK_LEFT:
    case SDLK_KP4:
        return BUTTON_LEFT;
    case SDLK_KP1:
        return BUTTON_DOWN_LEFT;
    case SDLK_DOWN:
    case SDLK_KP2:
        return BUTTON_DOWN;
    case SDLK_KP3:
        return BUTTON_DOWN_RIGHT;
    case SDLK_RIGHT:
    case SDLK_KP6:
        return BUTTON_RIGHT;
    case SDLK_KP9:
        return BUTTON_UP_RIGHT;
    case SDLK_ESCAPE:
        return BUTTON_START;
    case SDLK_BACKSPACE:
        return BUTTON_SELECT;
    case SDLK_PAGEUP:
        return BUTTON_L;
    case SDLK_PAGEDOWN:
        return BUTTON_R;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return BUTTON_A;
    case SDLK_EQUALS:
    case SDLK_PLUS: // its own key on some layouts (German), where = is shifted
    case SDLK_KP_PLUS:
        return BUTTON_VOLUME_UP;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return BUTTON_VOLUME_DOWN;
    case SDLK_KP5:
        return BUTTON_STICK_PRESS;
    default:
        return -1;
    }
}

void mapDesktopKey(SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return;
    int button = padButtonForKey(event.key.keysym.sym);
    if (button < 0)
        return;
    event = padButtonEvent(button, event.type == SDL_KEYDOWN);
}

int isFullScreenKey(const SDL_Event& event, int& returnSwitched)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return 0;
    if (event.key.keysym.sym == SDLK_F11)
        return 1;
    if (event.key.keysym.sym != SDLK_RETURN)
        return 0;
    if (event.type == SDL_KEYDOWN) {
        returnSwitched = (event.key.keysym.mod & KMOD_ALT) != 0;
        return returnSwitched;
    }
    // By its press, not by Alt now: a plain Return's release ends A's hold
    // even with Alt held by then.
    int switched = returnSwitched;
    returnSwitched = 0;
    return switched;
}

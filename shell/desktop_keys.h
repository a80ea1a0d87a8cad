// The desktop's stand-in for the handheld's pad: mapped keys become pad button events.
#ifndef NOUGHTS_SHELL_DESKTOP_KEYS_H
#define NOUGHTS_SHELL_DESKTOP_KEYS_H

#include <SDL.h>

// The pad button a key stands for, or -1 when the key is not mapped.
int padButtonForKey(SDLKey key);

// Turns the press or release of a mapped key into the press or release of its
// pad button on joystick 0, so the dispatch never sees it as a key. Every
// other event is left as it is.
void mapDesktopKey(SDL_Event& event);

#endif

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

// Whether a key event belongs to the switch between the window and full
// screen: the press and the release of F11, and of Return with Alt held. They
// are no pad buttons, and must neither place nor end a hold. returnSwitched
// remembers whether the last Return press switched: its release belongs to
// the switch as its press did, whenever Alt is let go.
int isFullScreenKey(const SDL_Event& event, int& returnSwitched);

#endif

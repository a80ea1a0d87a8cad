// SDL events as the pad, the keyboard and the rest of SDL deliver them, made up for the shell's tests.
#ifndef NOUGHTS_TESTS_SHELL_EVENTS_H
#define NOUGHTS_TESTS_SHELL_EVENTS_H

#include <SDL.h>

inline SDL_Event joyEvent(Uint8 type, int button)
{
    SDL_Event event = {};
    event.jbutton.type = type;
    event.jbutton.which = 0;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

inline SDL_Event axisEvent(int axis, int value)
{
    SDL_Event event = {};
    event.jaxis.type = SDL_JOYAXISMOTION;
    event.jaxis.which = 0;
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

inline SDL_Event hatEvent(int value)
{
    SDL_Event event = {};
    event.jhat.type = SDL_JOYHATMOTION;
    event.jhat.which = 0;
    event.jhat.value = static_cast<Uint8>(value);
    return event;
}

// An event that carries nothing but its type (mouse, activity, quit...).
inline SDL_Event typedEvent(Uint8 type)
{
    SDL_Event event = {};
    event.type = type;
    return event;
}

inline SDL_Event keyEvent(Uint8 type, SDLKey key)
{
    SDL_Event event = {};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

#endif

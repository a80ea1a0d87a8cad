// A virtual gamepad for the tests that run the real game: SDL 2's virtual joystick, with a mapping, driven by a script after given frames.
//
// Part of the spy (spy.cpp), compiled on its own against SDL 2's headers.
//
// NOUGHTS_SPY_PAD   controls set right after given frames, e.g.
//                   "2:a=1;3:a=0;5:leftx=-32000,lefty=-32000": after frame 2
//                   press A, after frame 3 release it, after frame 5 push the
//                   left stick up and left. Names are the standard layout's:
//                   a b x y back guide start leftstick rightstick leftshoulder
//                   rightshoulder dpup dpdown dpleft dpright (0 or 1), leftx
//                   lefty rightx righty (-32768..32767), lefttrigger
//                   righttrigger (0..32767).
//
// The pad's own numbering is not the standard one (A is its button 1, the d-pad
// a hat), as with most pads: SDL 2's mapping below turns it into the standard
// layout, which sdl12-compat presents to the game when asked to. SDL 2 is
// reached through its own library handle, since sdl12-compat exports functions
// of the same names.
#include "virtual_pad.h"

#include "frame_script.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void* sdl2 = nullptr;
SDL_Joystick* pad = nullptr;
Uint8 hat = SDL_HAT_CENTERED;

template <typename Function>
Function call(const char* name)
{
    return reinterpret_cast<Function>(dlsym(sdl2, name));
}

// The pad's own controls, and what the standard layout calls them.
struct Control {
    const char* name;
    char kind; // 'b' button, 'h' a bit of hat 0, 'a' axis
    int number;
};

const Control CONTROLS[] = {
    {"x", 'b', 0},         {"a", 'b', 1},          {"b", 'b', 2},        {"y", 'b', 3},
    {"leftshoulder", 'b', 4}, {"rightshoulder", 'b', 5}, {"back", 'b', 6}, {"start", 'b', 7},
    {"leftstick", 'b', 8}, {"rightstick", 'b', 9}, {"guide", 'b', 10},
    {"dpup", 'h', SDL_HAT_UP}, {"dpright", 'h', SDL_HAT_RIGHT}, {"dpdown", 'h', SDL_HAT_DOWN},
    {"dpleft", 'h', SDL_HAT_LEFT},
    {"leftx", 'a', 0},     {"lefty", 'a', 1},      {"rightx", 'a', 2},   {"righty", 'a', 3},
    {"lefttrigger", 'a', 4}, {"righttrigger", 'a', 5},
};

const int BUTTONS = 11;
const int AXES = 6;

std::string mappingFor(const char* guid)
{
    std::string mapping = std::string(guid) + ",Noughts test pad,";
    for (const Control& control : CONTROLS) {
        mapping += control.name;
        mapping += ':';
        if (control.kind == 'b')
            mapping += "b" + std::to_string(control.number);
        else if (control.kind == 'h')
            mapping += "h0." + std::to_string(control.number);
        else
            mapping += std::string(control.number >= 4 ? "+a" : "a") + std::to_string(control.number);
        mapping += ',';
    }
    return mapping;
}

void fail(const char* what)
{
    auto getError = call<const char* (*)()>("SDL_GetError");
    std::fprintf(stderr, "virtual pad: %s: %s\n", what, getError ? getError() : "no SDL 2");
}

void set(const std::string& name, int value)
{
    for (const Control& control : CONTROLS) {
        if (name != control.name)
            continue;
        if (control.kind == 'b') {
            call<int (*)(SDL_Joystick*, int, Uint8)>("SDL_JoystickSetVirtualButton")(pad, control.number,
                                                                                      value ? 1 : 0);
        } else if (control.kind == 'h') {
            hat = static_cast<Uint8>(value ? (hat | control.number) : (hat & ~control.number));
            call<int (*)(SDL_Joystick*, int, Uint8)>("SDL_JoystickSetVirtualHat")(pad, 0, hat);
        } else {
            call<int (*)(SDL_Joystick*, int, Sint16)>("SDL_JoystickSetVirtualAxis")(pad, control.number,
                                                                                     static_cast<Sint16>(value));
        }
        return;
    }
    std::fprintf(stderr, "virtual pad: no control named %s\n", name.c_str());
}

} // namespace

void attachVirtualPad()
{
    if (std::getenv("NOUGHTS_SPY_PAD") == nullptr || pad != nullptr)
        return;
    // SDL 2 drops joystick presses while no window of the program has the
    // focus, as under the dummy video driver: the game's own window would.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
    sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (sdl2 == nullptr) {
        std::fprintf(stderr, "virtual pad: %s\n", dlerror());
        return;
    }
    if (call<int (*)(Uint32)>("SDL_InitSubSystem")(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        fail("SDL_InitSubSystem");
        return;
    }
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = AXES;
    desc.nbuttons = BUTTONS;
    desc.nhats = 1;
    desc.vendor_id = 0x4E6F; // made up, so no mapping of a real pad matches it
    desc.product_id = 0x7567;
    desc.name = "Noughts test pad";
    int index = call<int (*)(const SDL_VirtualJoystickDesc*)>("SDL_JoystickAttachVirtualEx")(&desc);
    if (index < 0) {
        fail("SDL_JoystickAttachVirtualEx");
        return;
    }
    char guid[64];
    SDL_JoystickGUID id = call<SDL_JoystickGUID (*)(int)>("SDL_JoystickGetDeviceGUID")(index);
    call<void (*)(SDL_JoystickGUID, char*, int)>("SDL_JoystickGetGUIDString")(id, guid, sizeof guid);
    if (call<int (*)(const char*)>("SDL_GameControllerAddMapping")(mappingFor(guid).c_str()) < 0) {
        fail("SDL_GameControllerAddMapping");
        return;
    }
    pad = call<SDL_Joystick* (*)(int)>("SDL_JoystickOpen")(index);
    if (pad == nullptr)
        fail("SDL_JoystickOpen");
}

void runPadScript(long frame)
{
    const char* script = std::getenv("NOUGHTS_SPY_PAD");
    if (script == nullptr || pad == nullptr)
        return;
    for (const std::string& item : frameItems(script, frame)) {
        std::size_t equals = item.find('=');
        if (equals != std::string::npos)
            set(item.substr(0, equals), std::atoi(item.c_str() + equals + 1));
    }
}

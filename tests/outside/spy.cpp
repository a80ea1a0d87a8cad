// Preloaded into the real game by the tests that run it from outside and by the long runs: records the hand-off and the frames, can refuse devices, pushes scripted or random events.
//
// Every setting is an environment variable of the game's process:
//
// NOUGHTS_SPY_LOG           file that gets one line per recorded call: "flip 1"
//                           once the first frame is shown, then at the hand-off
//                           "Mix_CloseAudio", "chdir PATH",
//                           "execl PATH ARG... NULL" and "flips N" (frames shown)
// NOUGHTS_SPY_EXIT          if set, execl ends the process with this status as
//                           the menu program would (no stdio flush); otherwise
//                           execl fails as it does where there is no menu program
// NOUGHTS_SPY_SCREEN        if set, execl first saves the screen there as a BMP
// NOUGHTS_SPY_NO_VIDEO      if set, SDL_SetVideoMode fails with "spy refused the
//                           video mode"
// NOUGHTS_SPY_NO_JOYSTICK   if set, SDL_JoystickOpen finds no pad
// NOUGHTS_SPY_SCRIPT        events pushed right after given frames, e.g.
//                           "2:jd12,ju12;5:kd275,ku275;9:q": after frame 2 press
//                           and release pad button 12, after frame 5 press and
//                           release key 275, after frame 9 ask to quit. Events:
//                           jdN/juN pad button N down/up, kdN/kuN key N down/up,
//                           m mouse motion, q quit.
// NOUGHTS_SPY_PLAY_SECONDS  if set, after every frame for that many seconds push
//                           a few random presses, releases and keys (never Start,
//                           Escape or quit), then ask to quit and log
//                           "events pushed N": play without a display or a pad
// NOUGHTS_SPY_SEED          seed of that random play (default 1)
// NOUGHTS_SPY_SHOTS         frames to save as BMP files in the working
//                           directory, e.g. "3,7": frame-3.bmp, frame-7.bmp
// NOUGHTS_SPY_PAD           a virtual standard gamepad attached through SDL 2
//                           and moved after given frames (virtual_pad.cpp)
// NOUGHTS_SPY_CURSOR        file that gets "shown" or "hidden" when the first
//                           frame is shown: whether the mouse pointer shows
//                           over the window
// NOUGHTS_SPY_BUTTONS       file that gets one line per mouse button event the
//                           game reads, as it reads it: "down 1 185 185" (the
//                           left button pressed at screen point 185, 185),
//                           "up 1 185 115": whether a press reached the game
//                           when what it does shows nothing
// NOUGHTS_SPY_FRAMES        file that holds the number of frames shown so far,
//                           one 8-byte native-endian integer rewritten in place
//                           at every frame (`od -An -t d8 FILE` reads it): what
//                           a script outside waits on instead of a length of time
//
// It reaches SDL only through dlsym and is built without sanitizers, so it can
// be preloaded into the sanitized game as well. Each section below replaces
// the calls of one kind; a new stand-in goes in a section of its own.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame_script.h"
#include "virtual_pad.h"

namespace {

// ---- shared helpers ----

long flips = 0;

const char* setting(const char* name)
{
    return std::getenv(name);
}

void record(const std::string& line)
{
    const char* path = setting("NOUGHTS_SPY_LOG");
    if (path == nullptr)
        return;
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

// The function this one stands in for, further down the library chain.
template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Any function of the libraries the game has loaded.
template <typename Function>
Function any(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

void saveScreen(const char* path)
{
    auto getVideoSurface = any<SDL_Surface* (*)()>("SDL_GetVideoSurface");
    auto rwFromFile = any<SDL_RWops* (*)(const char*, const char*)>("SDL_RWFromFile");
    auto saveBMP = any<int (*)(SDL_Surface*, SDL_RWops*, int)>("SDL_SaveBMP_RW");
    if (getVideoSurface && rwFromFile && saveBMP && getVideoSurface())
        saveBMP(getVideoSurface(), rwFromFile(path, "wb"), 1);
}

// Whether start-up left the mouse pointer showing over the window.
void recordCursor()
{
    const char* path = setting("NOUGHTS_SPY_CURSOR");
    auto showCursor = any<int (*)(int)>("SDL_ShowCursor");
    if (path == nullptr || showCursor == nullptr)
        return;
    if (FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%s\n", showCursor(SDL_QUERY) ? "shown" : "hidden");
        std::fclose(file);
    }
}

// ---- events pushed into the game's queue ----

void push(const std::string& item)
{
    static auto pushEvent = any<int (*)(SDL_Event*)>("SDL_PushEvent");
    if (pushEvent == nullptr || item.empty())
        return;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    int number = std::atoi(item.c_str() + (item.size() > 2 ? 2 : item.size()));
    std::string kind = item.substr(0, 2);
    if (kind == "jd" || kind == "ju") {
        event.jbutton.type = kind == "jd" ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.jbutton.button = static_cast<std::uint8_t>(number);
        event.jbutton.state = kind == "jd" ? 1 : 0;
    } else if (kind == "kd" || kind == "ku") {
        event.key.type = kind == "kd" ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = kind == "kd" ? 1 : 0;
        event.key.keysym.sym = static_cast<SDLKey>(number);
    } else if (item == "m") {
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.x = 100;
        event.motion.y = 100;
    } else if (item == "q") {
        event.type = SDL_QUIT;
    } else {
        return;
    }
    pushEvent(&event);
}

// Pushes the events the script gives for the frame just shown.
void runScript(long frame)
{
    const char* script = setting("NOUGHTS_SPY_SCRIPT");
    if (script == nullptr)
        return;
    for (const std::string& item : frameItems(script, frame))
        push(item);
}

// Saves the frame just shown if it is one of those asked for.
void saveShot(long frame)
{
    const char* shots = setting("NOUGHTS_SPY_SHOTS");
    if (shots == nullptr)
        return;
    std::string list = std::string(",") + shots + ",";
    if (list.find("," + std::to_string(frame) + ",") != std::string::npos)
        saveScreen(("frame-" + std::to_string(frame) + ".bmp").c_str());
}

// Random play for a while, then quit; the count of events lands in the log.
void playRandomly()
{
    static const char* seconds = setting("NOUGHTS_SPY_PLAY_SECONDS");
    if (seconds == nullptr)
        return;
    static long started = -1;
    static long pushed = 0;
    static int quitting = 0;
    static unsigned state =
        static_cast<unsigned>(std::atoi(setting("NOUGHTS_SPY_SEED") ? setting("NOUGHTS_SPY_SEED") : "1"));
    static const int keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_KP7, SDLK_KP3, SDLK_SPACE,
                               SDLK_RETURN, SDLK_BACKSPACE, SDLK_EQUALS, SDLK_MINUS, SDLK_PAGEUP, SDLK_a, SDLK_F1};
    auto random = [] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    long now = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
    if (started < 0)
        started = now;
    if (quitting)
        return;
    if (now - started >= std::atol(seconds) * 1000) {
        record("events pushed " + std::to_string(pushed));
        push("q");
        quitting = 1;
        return;
    }
    for (unsigned n = random() % 4 + 1; n > 0; n--) {
        unsigned pick = random() % 10;
        int button = static_cast<int>(random() % 19);
        if (button == 8)
            button = 9;
        int key = keys[random() % (sizeof keys / sizeof keys[0])];
        if (pick < 4)
            push("jd" + std::to_string(button));
        else if (pick < 6)
            push("ju" + std::to_string(button));
        else if (pick < 8)
            push((random() % 2 ? "kd" : "ku") + std::to_string(key));
        else
            push("m");
        pushed++;
    }
}

// The frame count where a script outside can read it while the game runs: a
// shared mapping of the file, so that a frame costs a store, not a system
// call, and one aligned 8-byte store is never seen half-written.
void showFrameCount(long frame)
{
    static long long* counter = nullptr;
    static bool opened = false;
    if (!opened) {
        opened = true;
        const char* path = setting("NOUGHTS_SPY_FRAMES");
        if (path == nullptr)
            return;
        int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return;
        if (ftruncate(fd, sizeof(long long)) == 0) {
            void* mapped = mmap(nullptr, sizeof(long long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (mapped != MAP_FAILED)
                counter = static_cast<long long*>(mapped);
        }
        close(fd);
    }
    if (counter != nullptr)
        __atomic_store_n(counter, static_cast<long long>(frame), __ATOMIC_RELEASE);
}

// A mouse button event the game has read, when NOUGHTS_SPY_BUTTONS asks.
void recordButton(const SDL_Event& event)
{
    const char* path = setting("NOUGHTS_SPY_BUTTONS");
    if (path == nullptr)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %d %d %d\n", event.type == SDL_MOUSEBUTTONDOWN ? "down" : "up", event.button.button,
            event.button.x, event.button.y);
        std::fclose(file);
    }
}

} // namespace

extern "C" {

// ---- the hand-off: recorded, and the menu program never started ----

int chdir(const char* path)
{
    record(std::string("chdir ") + path);
    errno = ENOENT;
    return -1;
}

int execl(const char* path, const char* arg, ...)
{
    std::string line = std::string("execl ") + path;
    va_list args;
    va_start(args, arg);
    for (const char* a = arg; a != nullptr; a = va_arg(args, const char*))
        line += std::string(" ") + a;
    va_end(args);
    record(line + " NULL");
    record("flips " + std::to_string(flips));
    if (const char* screen = setting("NOUGHTS_SPY_SCREEN"))
        saveScreen(screen);
    if (const char* status = setting("NOUGHTS_SPY_EXIT"))
        _exit(std::atoi(status));
    errno = ENOENT;
    return -1;
}

void Mix_CloseAudio(void)
{
    record("Mix_CloseAudio");
    next<void (*)()>("Mix_CloseAudio")();
}

// ---- frames: counted, and the moment to push the next events ----

int SDL_Flip(SDL_Surface* screen)
{
    static auto flip = next<int (*)(SDL_Surface*)>("SDL_Flip");
    int result = flip(screen);
    flips++;
    if (flips == 1) {
        record("flip 1");
        recordCursor();
    }
    showFrameCount(flips);
    saveShot(flips);
    runScript(flips);
    runPadScript(flips);
    playRandomly();
    return result;
}

// ---- events: the mouse buttons the game reads, recorded ----

int SDL_PollEvent(SDL_Event* event)
{
    static auto poll = next<int (*)(SDL_Event*)>("SDL_PollEvent");
    int result = poll(event);
    if (result && event != nullptr && (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP))
        recordButton(*event);
    return result;
}

// ---- the virtual gamepad, attached before the game starts SDL ----

__attribute__((constructor)) static void attachPad()
{
    attachVirtualPad();
}

// ---- devices refused on request ----

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    if (setting("NOUGHTS_SPY_NO_VIDEO")) {
        next<void (*)(const char*, ...)>("SDL_SetError")("spy refused the video mode");
        return nullptr;
    }
    return next<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode")(width, height, bpp, flags);
}

SDL_Joystick* SDL_JoystickOpen(int index)
{
    if (setting("NOUGHTS_SPY_NO_JOYSTICK")) {
        next<void (*)(const char*, ...)>("SDL_SetError")("spy hid the pad");
        return nullptr;
    }
    return next<SDL_Joystick* (*)(int)>("SDL_JoystickOpen")(index);
}

} // extern "C"

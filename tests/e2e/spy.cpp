// A spy preloaded into the real game: records the hand-off and can refuse the video mode, so tests see both from outside.
//
// NOUGHTS_SPY_LOG        file that gets one line per recorded call
// NOUGHTS_SPY_EXIT       if set, execl ends the process with this status as the
//                        menu program would (no stdio flush); otherwise execl
//                        fails as it does where there is no menu program
// NOUGHTS_SPY_SCREEN     if set, execl saves the screen there as a BMP first
// NOUGHTS_SPY_NO_VIDEO   if set, SDL_SetVideoMode fails with "spy refused the video mode"
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void record(const std::string& line)
{
    const char* path = std::getenv("NOUGHTS_SPY_LOG");
    if (path == nullptr)
        return;
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void saveScreen(const char* path)
{
    using GetVideoSurface = void* (*)();
    using RWFromFile = void* (*)(const char*, const char*);
    using SaveBMP_RW = int (*)(void*, void*, int);
    auto getVideoSurface = reinterpret_cast<GetVideoSurface>(dlsym(RTLD_DEFAULT, "SDL_GetVideoSurface"));
    auto rwFromFile = reinterpret_cast<RWFromFile>(dlsym(RTLD_DEFAULT, "SDL_RWFromFile"));
    auto saveBMP = reinterpret_cast<SaveBMP_RW>(dlsym(RTLD_DEFAULT, "SDL_SaveBMP_RW"));
    if (getVideoSurface && rwFromFile && saveBMP && getVideoSurface())
        saveBMP(getVideoSurface(), rwFromFile(path, "wb"), 1);
}

} // namespace

extern "C" {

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
    if (const char* screen = std::getenv("NOUGHTS_SPY_SCREEN"))
        saveScreen(screen);
    if (const char* status = std::getenv("NOUGHTS_SPY_EXIT"))
        _exit(std::atoi(status));
    errno = ENOENT;
    return -1;
}

void Mix_CloseAudio(void)
{
    record("Mix_CloseAudio");
    next<void (*)()>("Mix_CloseAudio")();
}

int SDL_Flip(void* screen)
{
    static int flips = 0;
    if (flips++ == 0)
        record("SDL_Flip");
    return next<int (*)(void*)>("SDL_Flip")(screen);
}

void* SDL_SetVideoMode(int width, int height, int bpp, unsigned flags)
{
    if (std::getenv("NOUGHTS_SPY_NO_VIDEO")) {
        next<void (*)(const char*, ...)>("SDL_SetError")("spy refused the video mode");
        return nullptr;
    }
    return next<void* (*)(int, int, int, unsigned)>("SDL_SetVideoMode")(width, height, bpp, flags);
}

} // extern "C"

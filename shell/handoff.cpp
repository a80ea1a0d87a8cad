// The way out: hand the handheld back to its menu program by replacing this process.
#include "handoff.h"

#include <stdio.h>
#ifndef _WIN32
#include <unistd.h>
#endif
#ifdef NOUGHTS_CONSOLE_HANDOFF
#include <fcntl.h>
#include <pthread.h>
#endif

#include "sound.h"

#ifdef NOUGHTS_CONSOLE_HANDOFF
// The menu that replaces the game keeps running: every file of the game but
// the standard streams (the screen, the pad, the terminal, the music on the
// card, which would keep the card from being unmounted) closes at the exec.
static void closeFilesOnExec()
{
    long last = sysconf(_SC_OPEN_MAX);
    if (last < 0 || last > 4096) {
        last = 4096;
    }
    for (int fd = 3; fd < last; ++fd) {
        int flags = fcntl(fd, F_GETFD);
        if (flags >= 0) {
            fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
}
#endif

int handOff()
{
    // First, so that the sound device is closed, and SDL's audio thread
    // joined, before anything else goes.
    closeAudio();
#ifdef NOUGHTS_CONSOLE_HANDOFF
    // LinuxThreads' manager thread is a process of its own that an exec
    // leaves running, holding this process's files (screen, pad, the music
    // on the card) until the menu itself ends. This ends it, and waits for it.
    pthread_kill_other_threads_np();
    closeFilesOnExec();
#endif
#ifdef _WIN32
    // No menu to hand over to: the program ends, as on a Linux desktop
    // where the menu program is missing.
    return 1;
#else
    // The video mode, joystick and pictures are left as they are: the new
    // process image takes the device over.
    if (chdir("/usr/gp2x") != 0) {
        // Ignored: the menu program is tried whatever the working directory.
    }
    fflush(stdout);
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char*>(NULL));
    return 1;
#endif
}

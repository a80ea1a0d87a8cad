// The way out: hand the handheld back to its menu program by replacing this process.
#include "handoff.h"

#include <stdio.h>
#include <unistd.h>
#ifdef NOUGHTS_LINUXTHREADS
#include <pthread.h>
#endif

#include "sound.h"

int handOff()
{
    // First, so that the sound device is closed, and SDL's audio thread
    // joined, before anything else goes.
    closeAudio();
#ifdef NOUGHTS_LINUXTHREADS
    // LinuxThreads' manager thread is a process of its own that an exec
    // leaves running, holding this process's files (screen, pad, the music
    // on the card) until the menu itself ends. This ends it, and waits for it.
    pthread_kill_other_threads_np();
#endif
    // The video mode, joystick and pictures are left as they are: the new
    // process image takes the device over.
    if (chdir("/usr/gp2x") != 0) {
        // Ignored: the menu program is tried whatever the working directory.
    }
    fflush(stdout);
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char*>(NULL));
    return 1;
}

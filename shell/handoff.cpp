// The way out: hand the handheld back to its menu program by replacing this process.
#include "handoff.h"

#include <stdio.h>
#include <unistd.h>

#include "sound.h"

int handOff()
{
    closeAudio();
    // The video mode, joystick and pictures are left as they are: the new
    // process image takes the device over.
    if (chdir("/usr/gp2x") != 0) {
        // Ignored: the menu program is tried whatever the working directory.
    }
    fflush(stdout);
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char*>(NULL));
    return 1;
}

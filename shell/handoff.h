// The way out: hand the handheld back to its menu program by replacing this process.
#ifndef NOUGHTS_SHELL_HANDOFF_H
#define NOUGHTS_SHELL_HANDOFF_H

// Closes the audio device and starts the menu program in place of this
// process. Returns 1 (main's status) only when that could not be done.
int handOff();

#endif

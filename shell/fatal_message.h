// A message that ends the game, put where the player sees it: on the standard error, and on Windows, where the game has no console, in a message box too.
#ifndef NOUGHTS_SHELL_FATAL_MESSAGE_H
#define NOUGHTS_SHELL_FATAL_MESSAGE_H

// Prints the printf-style message and a line end on the standard error; on
// Windows then shows the same words in a message box titled Noughts and
// returns once the player has closed it. The caller ends the game.
void reportFatal(const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#endif

// Windows: the game's data found beside noughts.exe, from whatever folder it is started.
#ifndef NOUGHTS_SHELL_PROGRAM_FOLDER_H
#define NOUGHTS_SHELL_PROGRAM_FOLDER_H

// Makes the folder noughts.exe is in the working folder, where the game's
// relative paths (data/...) are looked up; leaves it as it was if the
// program's own path cannot be had.
void enterProgramFolder();

#endif

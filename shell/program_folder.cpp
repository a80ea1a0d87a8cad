// Windows: the game's data found beside noughts.exe, from whatever folder it is started.
#include "program_folder.h"

// Built for Windows only; elsewhere the working folder is the player's choice.
#ifdef _WIN32
#include <string.h>
#include <windows.h>

void enterProgramFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    char* last = strrchr(path, '\\');
    if (last == NULL)
        return;
    *last = '\0';
    SetCurrentDirectoryA(path);
}
#endif

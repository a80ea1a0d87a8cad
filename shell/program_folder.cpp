// Windows: the game's data found beside noughts.exe, from whatever folder it is started.
#include "program_folder.h"

// Built for Windows only; elsewhere the working folder is the player's choice.
#ifdef _WIN32
#include <stdlib.h>
#include <windows.h>

// Windows' longest path, in wide characters.
static const DWORD LONGEST_PATH = 32768;

void enterProgramFolder()
{
    // Wide, because the ANSI calls cannot spell a folder outside the code
    // page (Cyrillic under 1252, say); once there, the game's own files have
    // plain ASCII names relative to it. The buffer grows while the name fills
    // it, for folders longer than MAX_PATH.
    DWORD size = MAX_PATH;
    wchar_t* path = NULL;
    for (;;) {
        wchar_t* longer = static_cast<wchar_t*>(realloc(path, size * sizeof *path));
        if (longer == NULL) {
            free(path);
            return;
        }
        path = longer;
        DWORD length = GetModuleFileNameW(NULL, path, size);
        if (length == 0) {
            free(path);
            return;
        }
        if (length < size)
            break;
        if (size >= LONGEST_PATH) {
            free(path);
            return;
        }
        size = size * 2 < LONGEST_PATH ? size * 2 : LONGEST_PATH;
    }
    wchar_t* last = wcsrchr(path, L'\\');
    if (last != NULL) {
        *last = L'\0';
        SetCurrentDirectoryW(path);
    }
    free(path);
}
#endif

// A message that ends the game, put where the player sees it: on the standard error, and on Windows, where the game has no console, in a message box too.
#include "fatal_message.h"

#include <stdarg.h>
#include <stdio.h>

#ifdef _WIN32
#include <windows.h>

// The box's words: the message as printed, UTF-8, in Windows' wide characters.
static void showBox(const char* text)
{
    wchar_t wide[2048];
    // A message SDL took from Windows may be in the ANSI code page instead:
    // UTF-8 is refused only then, and the code page gives the words back.
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, sizeof wide / sizeof wide[0]) == 0 &&
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide, sizeof wide / sizeof wide[0]) == 0)
        return;
    // Titled as the game's window; brought to the front, over that window if it opened.
    MessageBoxW(NULL, wide, L"Noughts", MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}
#endif

void reportFatal(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fputc('\n', stderr);
    fflush(stderr);
#ifdef _WIN32
    // Longer messages are cut in the box only; the stream has them whole.
    char text[2048];
    va_start(arguments, format);
    _vsnprintf(text, sizeof text - 1, format, arguments);
    va_end(arguments);
    text[sizeof text - 1] = '\0';
    showBox(text);
#endif
}

// Windows: the display's dots per inch, from which the window's default factor is chosen.
#include "display_dpi.h"

// Built for Windows only: elsewhere the window keeps its default factor.
#ifdef _WIN32
#include <windows.h>

int displayDpi()
{
    // The screen's device context, which every Windows has (GetDpiForSystem
    // is Windows 10's). It gives the true DPI only to a program that declares
    // itself DPI aware, as noughts.exe's manifest does; to any other, 96.
    HDC screen = GetDC(NULL);
    if (screen == NULL)
        return 0;
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    return dpi;
}
#endif

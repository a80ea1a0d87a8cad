// Windows: the display's dots per inch, from which the window's default factor is chosen.
#ifndef NOUGHTS_SHELL_DISPLAY_DPI_H
#define NOUGHTS_SHELL_DISPLAY_DPI_H

// The display's DPI as Windows gives it to a DPI-aware program (96 at 100 %,
// 144 at 150 %), or 0 when it cannot be had.
int displayDpi();

#endif

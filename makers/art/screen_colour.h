// Turning a canvas into the pixels the handheld can show: 5-6-5 colours and all-or-nothing transparency.
#pragma once

#include "canvas.h"
#include "png_file.h"

// The 8-bit value whose top bits are the nearest 5-bit (or 6-bit) level, so that a blit into the
// 16-bit screen, which keeps only the top bits, shows exactly the colour drawn.
uint8_t nearestLevel(float value, int bits);

// Pixels with alpha up to `cutoff` become fully transparent. The others become opaque: painted
// over `matte` when blendOverMatte is set (for pictures always drawn on a known ground), else
// taken at their own colour. Colours are snapped to what the 16-bit screen shows.
Image screenImage(const Canvas& canvas, Colour matte, bool blendOverMatte, float cutoff);

// 8-bit RGBA with partial alpha kept, for pictures shown by the desktop rather than the game.
Image trueColourImage(const Canvas& canvas);

// Makes every pixel fully opaque or fully clear (at alpha 0.5) and rings the opaque ones with a
// one-pixel outline in `colour`: the crisp look of hand-placed pixels, for small sprites.
void addPixelOutline(Canvas& canvas, Colour colour);

// Draws a `radius`-pixel outline in `colour` around everything already on the canvas.
void addOutline(Canvas& canvas, Colour colour, float radius);

// Like screenImage, but each kept pixel is painted over the pixel of `ground` it will be drawn
// on, the picture's top-left corner lying at (groundX, groundY): for pictures always drawn at one
// place over one picture, whose soft edges then need no alpha channel either.
Image screenImageOver(const Canvas& canvas, const Canvas& ground, int groundX, int groundY, float cutoff);

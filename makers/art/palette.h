// Reducing a picture to at most 256 colours, so the game can blit it as cheap 8-bit indices.
#pragma once

#include "png_file.h"

// Replaces the opaque colours of the image by at most `maxColours` of them, keeping every colour
// that covers a sizeable area exactly (flat fills, which other pictures are matched against) and
// sharing out the rest by median cut. Results stay on the 16-bit screen's 5-6-5 levels.
// Does nothing when the image already has few enough colours.
void reduceColours(Image& image, int maxColours);

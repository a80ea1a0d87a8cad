// Text set with FreeType from a font file of a Debian package, as coverage masks for the canvas.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

// Coverage 0..1 of a line of text; the baseline is at row `baseline`.
struct TextMask {
    int width = 0;
    int height = 0;
    int baseline = 0;
    std::vector<float> coverage;
};

// Sets one line of UTF-8 text at the given pixel size. Ends the program with a message if the
// font cannot be read.
TextMask setText(const std::string& fontPath, int pixelSize, const std::string& text);

// Grows the mask by `radius` pixels in every direction (for outlines), anti-aliased.
TextMask outlineMask(const TextMask& mask, float radius);

// Paints the mask with its baseline's left end at (x, baseline).
void drawMask(Canvas& canvas, const TextMask& mask, int x, int baseline, Colour colour);


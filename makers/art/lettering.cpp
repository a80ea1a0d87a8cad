// FreeType text setting: glyphs rendered with the font's hinting and kerning into one mask.
#include "lettering.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

struct Glyph {
    int left, top, width, rows, advance;
    std::vector<unsigned char> bitmap;
};

void fail(const std::string& what)
{
    std::fprintf(stderr, "lettering: %s\n", what.c_str());
    std::exit(1);
}

std::u32string decodeUtf8(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

} // namespace

TextMask setText(const std::string& fontPath, int pixelSize, const std::string& text)
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        fail("FreeType could not start");
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        fail("cannot read font " + fontPath);
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));

    std::vector<Glyph> glyphs;
    std::vector<int> pens;
    int pen = 0;
    FT_UInt previous = 0;
    for (char32_t c : decodeUtf8(text)) {
        FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous != 0 && index != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += static_cast<int>(kern.x >> 6);
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
            fail("cannot render a glyph of \"" + text + "\"");
        }
        FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.advance = static_cast<int>(slot->advance.x >> 6);
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
            g.bitmap.insert(g.bitmap.end(), row, row + g.width);
        }
        glyphs.push_back(g);
        pens.push_back(pen);
        pen += g.advance;
        previous = index;
    }

    int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    TextMask mask;
    mask.baseline = ascent;
    mask.height = ascent + descent;
    mask.width = pen;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        mask.width = std::max(mask.width, pens[i] + glyphs[i].left + glyphs[i].width);
    }
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        for (int y = 0; y < g.rows; ++y) {
            int my = ascent - g.top + y;
            for (int x = 0; x < g.width; ++x) {
                int mx = pens[i] + g.left + x;
                if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) {
                    continue;
                }
                float& c = mask.coverage[static_cast<size_t>(my) * mask.width + mx];
                c = std::min(1.0f, c + g.bitmap[static_cast<size_t>(y) * g.width + x] / 255.0f);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return mask;
}

TextMask outlineMask(const TextMask& mask, float radius)
{
    int grow = static_cast<int>(std::ceil(radius)) + 1;
    TextMask out;
    out.width = mask.width + 2 * grow;
    out.height = mask.height + 2 * grow;
    out.baseline = mask.baseline + grow;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float best = 0.0f;
            for (int dy = -grow; dy <= grow; ++dy) {
                for (int dx = -grow; dx <= grow; ++dx) {
                    int sx = x - grow + dx;
                    int sy = y - grow + dy;
                    if (sx < 0 || sy < 0 || sx >= mask.width || sy >= mask.height) {
                        continue;
                    }
                    float weight = std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, weight * mask.coverage[static_cast<size_t>(sy) * mask.width + sx]);
                }
            }
            out.coverage[static_cast<size_t>(y) * out.width + x] = best;
        }
    }
    return out;
}

void drawMask(Canvas& canvas, const TextMask& mask, int x, int baseline, Colour colour)
{
    int top = baseline - mask.baseline;
    for (int y = 0; y < mask.height; ++y) {
        for (int mx = 0; mx < mask.width; ++mx) {
            float c = mask.coverage[static_cast<size_t>(y) * mask.width + mx];
            if (c > 0.0f) {
                blendPixel(canvas, x + mx, top + y, colour, c);
            }
        }
    }
}

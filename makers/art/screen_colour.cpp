// 5-6-5 snapping, hard transparency and outlines for the handheld's pictures.
#include "screen_colour.h"

#include <cmath>

// Floating-point canvases become 8-bit images here, and two functions can outline a canvas
// beforehand. For the 16-bit screen, each pixel is either cleared or made opaque, with its
// channels snapped by nearestLevel; the variant with a ground picture lets screenImage decide
// which pixels stay, then recolours them. The true-colour conversion keeps partial alpha and skips
// the snapping. Outlines are clipped to the canvas, so a picture needs a margin of its own to show
// them whole.
uint8_t nearestLevel(float value, int bits)
{
    // With 5 bits, 0.5 scales to 15.5 and rounds to level 16; 16 << 3 is 128, and the top bits
    // repeated below add 4, giving 132. The repetition lets 1.0 reach 255.
    int top = (1 << bits) - 1;
    int level = static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * top));
    return static_cast<uint8_t>((level << (8 - bits)) | (level >> (2 * bits - 8)));
}

Image screenImage(const Canvas& canvas, Colour matte, bool blendOverMatte, float cutoff)
{
    Image image;
    image.width = canvas.width;
    image.height = canvas.height;
    image.rgba.assign(static_cast<size_t>(canvas.width) * canvas.height * 4, 0);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        Colour c = canvas.pixels[i];
        // A pixel exactly at the cutoff is dropped too and keeps zeros in all four channels.
        if (c.a <= cutoff) {
            continue;
        }
        if (blendOverMatte) {
            c = mix(matte, Colour{c.r, c.g, c.b, 1.0f}, c.a);
        }
        image.rgba[i * 4 + 0] = nearestLevel(c.r, 5);
        image.rgba[i * 4 + 1] = nearestLevel(c.g, 6);
        image.rgba[i * 4 + 2] = nearestLevel(c.b, 5);
        image.rgba[i * 4 + 3] = 255;
    }
    return image;
}

Image screenImageOver(const Canvas& canvas, const Canvas& ground, int groundX, int groundY, float cutoff)
{
    Image image = screenImage(canvas, Colour{0, 0, 0, 0}, false, cutoff);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            size_t i = static_cast<size_t>(y) * canvas.width + x;
            int gx = x + groundX, gy = y + groundY;
            if (image.rgba[i * 4 + 3] == 0 || gx < 0 || gy < 0 || gx >= ground.width || gy >= ground.height) {
                continue;
            }
            Colour under = ground.pixels[static_cast<size_t>(gy) * ground.width + gx];
            // Read from the canvas again, because the image already holds a snapped colour and has
            // lost the partial alpha.
            Colour c = canvas.pixels[i];
            c = mix(Colour{under.r, under.g, under.b, 1.0f}, Colour{c.r, c.g, c.b, 1.0f}, c.a);
            image.rgba[i * 4 + 0] = nearestLevel(c.r, 5);
            image.rgba[i * 4 + 1] = nearestLevel(c.g, 6);
            image.rgba[i * 4 + 2] = nearestLevel(c.b, 5);
        }
    }
    return image;
}

Image trueColourImage(const Canvas& canvas)
{
    Image image;
    image.width = canvas.width;
    image.height = canvas.height;
    image.rgba.resize(static_cast<size_t>(canvas.width) * canvas.height * 4);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        Colour c = canvas.pixels[i];
        // True when alpha would round to 0. The colour is then zeroed as well, so hidden RGB does
        // not reach the image.
        bool clear = c.a * 255.0f < 0.5f;
        image.rgba[i * 4 + 0] = clear ? 0 : static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        image.rgba[i * 4 + 1] = clear ? 0 : static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        image.rgba[i * 4 + 2] = clear ? 0 : static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        image.rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
    return image;
}

void addOutline(Canvas& canvas, Colour colour, float radius)
{
    int reach = static_cast<int>(std::ceil(radius)) + 1;
    Canvas outlined = makeCanvas(canvas.width, canvas.height, Colour{0, 0, 0, 0});
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            float best = 0.0f;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    int sx = x + dx;
                    int sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= canvas.width || sy >= canvas.height) {
                        continue;
                    }
                    // Full weight up to radius - 0.5, fading to none at radius + 0.5: for radius
                    // 2, distance 1 gives 1, distance 2 gives 0.5 and distance 3 gives 0. Taking
                    // the maximum keeps overlapping neighbours from adding up.
                    float weight = std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, weight * canvas.pixels[static_cast<size_t>(sy) * canvas.width + sx].a);
                }
            }
            if (best > 0.0f) {
                blendPixel(outlined, x, y, colour, best);
            }
        }
    }
    // The original goes on top, since the outline also fills the area beneath it.
    drawCanvas(outlined, canvas, 0, 0);
    canvas = outlined;
}

void addPixelOutline(Canvas& canvas, Colour colour)
{
    // A snapshot taken first: testing the canvas itself would let fresh outline pixels count as
    // solid and spread the ring.
    std::vector<bool> solid(canvas.pixels.size());
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        solid[i] = canvas.pixels[i].a >= 0.5f;
        canvas.pixels[i].a = solid[i] ? 1.0f : 0.0f;
    }
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            size_t i = static_cast<size_t>(y) * canvas.width + x;
            if (solid[i]) {
                continue;
            }
            bool edge = false;
            // Diagonal neighbours count, so a lone solid pixel away from the border gets a ring of
            // eight.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int sx = x + dx;
                    int sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < canvas.width && sy < canvas.height) {
                        edge = edge || solid[static_cast<size_t>(sy) * canvas.width + sx];
                    }
                }
            }
            if (edge) {
                canvas.pixels[i] = Colour{colour.r, colour.g, colour.b, 1.0f};
            }
        }
    }
}

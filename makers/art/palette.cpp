// Median-cut colour reduction with protected flat colours; integer arithmetic only, so it is reproducible.
#include "palette.h"

#include <algorithm>
#include <map>

namespace {

// Colours are counted into a histogram, and nothing more happens if there are few enough.
// Otherwise the commonest flat colours become exact palette entries, and the rest are cut into
// boxes whose averages fill the remaining places. Three rounds of assignment follow, with the
// averaged entries moving in between, before the pixels are rewritten. Boxes are index ranges into
// one shared vector, so sorting must stay inside a box, and exact entries must stay at the front
// of the palette.
struct Swatch {
    int r, g, b;
    long count;
};

// Green counts most and red least, roughly as the eye weighs them.
long distance(const Swatch& a, const Swatch& b)
{
    long dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

int snap(long value, int bits)
{
    // Rounds a 0..255 value to the nearest level, then repeats the level's top bits in the low
    // ones so that 0 and 255 map to themselves. With 5 bits, 200 gives level 24, which expands to
    // 192 + 6 = 198.
    int top = (1 << bits) - 1;
    int level = static_cast<int>((value * top + 127) / 255);
    return (level << (8 - bits)) | (level >> (2 * bits - 8));
}

// Mean weighted by pixel counts, with n / 2 added to round to nearest. The range must not be
// empty, or the divisions would be by zero.
Swatch average(const std::vector<Swatch>& colours, size_t from, size_t to)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (size_t i = from; i < to; ++i) {
        r += colours[i].r * colours[i].count;
        g += colours[i].g * colours[i].count;
        b += colours[i].b * colours[i].count;
        n += colours[i].count;
    }
    return Swatch{snap((r + n / 2) / n, 5), snap((g + n / 2) / n, 6), snap((b + n / 2) / n, 5), n};
}

struct Box {
    size_t from, to;
};

int channel(const Swatch& s, int c)
{
    return c == 0 ? s.r : c == 1 ? s.g : s.b;
}

// The channel with the widest weighted spread in the box, and that spread.
std::pair<int, long> widest(const std::vector<Swatch>& colours, const Box& box)
{
    static const int weight[3] = {2, 4, 3};
    std::pair<int, long> best{0, -1};
    for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (size_t i = box.from; i < box.to; ++i) {
            lo = std::min(lo, channel(colours[i], c));
            hi = std::max(hi, channel(colours[i], c));
        }
        long spread = static_cast<long>(hi - lo) * weight[c];
        if (spread > best.second) {
            best = {c, spread};
        }
    }
    return best;
}

} // namespace

void reduceColours(Image& image, int maxColours)
{
    std::map<uint32_t, long> histogram;
    size_t count = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        if (p[3] != 0) {
            ++histogram[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
        }
    }
    // Only pixels with nonzero alpha were counted, so a picture with clear pixels needs one
    // palette slot beyond maxColours when it is written.
    if (static_cast<int>(histogram.size()) <= maxColours) {
        return;
    }

    std::vector<Swatch> all;
    for (const auto& [rgb, n] : histogram) {
        all.push_back(Swatch{int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF), n});
    }
    // The map yields colours in ascending RGB order and the stable sort keeps that order among
    // equal counts, so ties resolve the same way on each run.
    std::stable_sort(all.begin(), all.end(), [](const Swatch& a, const Swatch& b) { return a.count > b.count; });

    // Flat areas keep their exact colour.
    const long sizeable = 24;
    std::vector<Swatch> palette;
    std::vector<Swatch> rest;
    for (const Swatch& s : all) {
        // At most half the places go to exact colours, the commonest first; with 256 places, a
        // 129th sizeable colour joins the rest.
        if (s.count >= sizeable && static_cast<int>(palette.size()) < maxColours / 2) {
            palette.push_back(s);
        } else {
            rest.push_back(s);
        }
    }
    size_t fixed = palette.size();

    std::vector<Box> boxes{Box{0, rest.size()}};
    while (static_cast<int>(fixed + boxes.size()) < maxColours) {
        int pick = -1;
        std::pair<int, long> pickSpread{0, 0};
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].to - boxes[i].from < 2) {
                continue;
            }
            auto spread = widest(rest, boxes[i]);
            if (spread.second > pickSpread.second) {
                pick = static_cast<int>(i);
                pickSpread = spread;
            }
        }
        if (pick < 0) {
            break;
        }
        Box box = boxes[pick];
        int c = pickSpread.first;
        std::stable_sort(rest.begin() + box.from, rest.begin() + box.to,
                         [c](const Swatch& a, const Swatch& b) { return channel(a, c) < channel(b, c); });
        long total = 0;
        for (size_t i = box.from; i < box.to; ++i) {
            total += rest[i].count;
        }
        long running = 0;
        size_t split = box.from + 1;
        // Cuts where the pixels, not the colours, reach half. Stopping before the last colour
        // leaves at least one on the right: counts 1, 1, 1, 9 are cut after the third, although
        // only 3 of 12 pixels lie to the left.
        for (size_t i = box.from; i < box.to - 1; ++i) {
            running += rest[i].count;
            split = i + 1;
            if (running * 2 >= total) {
                break;
            }
        }
        boxes[pick] = Box{box.from, split};
        boxes.push_back(Box{split, box.to});
    }
    for (const Box& box : boxes) {
        if (box.to > box.from) {
            palette.push_back(average(rest, box.from, box.to));
        }
    }

    // Every colour goes to its nearest palette entry; then the shared entries move to the centre
    // of what they were given, twice.
    std::map<uint32_t, Swatch> nearest;
    for (int round = 0; round < 3; ++round) {
        std::vector<long> sum(palette.size() * 4, 0);
        for (const Swatch& s : all) {
            size_t best = 0;
            for (size_t i = 1; i < palette.size(); ++i) {
                // An exact colour is at distance 0 from its own entry, so it maps to itself; on a
                // tie the earlier entry wins.
                if (distance(s, palette[i]) < distance(s, palette[best])) {
                    best = i;
                }
            }
            nearest[(uint32_t(s.r) << 16) | (uint32_t(s.g) << 8) | uint32_t(s.b)] = palette[best];
            sum[best * 4 + 0] += s.r * s.count;
            sum[best * 4 + 1] += s.g * s.count;
            sum[best * 4 + 2] += s.b * s.count;
            sum[best * 4 + 3] += s.count;
        }
        // The last round only assigns, so nearest matches the final palette.
        if (round == 2) {
            break;
        }
        // Starts past the exact entries so that they stay put. An entry that was given nothing
        // keeps its place, which also avoids dividing by zero.
        for (size_t i = fixed; i < palette.size(); ++i) {
            long n = sum[i * 4 + 3];
            if (n > 0) {
                palette[i] = Swatch{snap((sum[i * 4] + n / 2) / n, 5), snap((sum[i * 4 + 1] + n / 2) / n, 6),
                                    snap((sum[i * 4 + 2] + n / 2) / n, 5), n};
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = &image.rgba[i * 4];
        if (p[3] != 0) {
            const Swatch& s = nearest[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
            p[0] = static_cast<uint8_t>(s.r);
            p[1] = static_cast<uint8_t>(s.g);
            p[2] = static_cast<uint8_t>(s.b);
        }
    }
}

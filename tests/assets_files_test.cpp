// Checks the committed pictures and music of data/: sizes, pixel layouts, transparency, the board's look, and the music's format, length, level and loop seam.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "art/png_file.h"
#include "layout.h"

namespace {

const std::string DATA = NOUGHTS_DATA_DIR;

struct Rgb {
    int r, g, b;
};

Rgb pixel(const Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return Rgb{p[0], p[1], p[2]};
}

bool opaque(const Image& image, int x, int y)
{
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] == 255;
}

bool clear(const Image& image, int x, int y)
{
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] == 0;
}

double luminance(Rgb c)
{
    auto linear = [](int v) {
        double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgb a, Rgb b)
{
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The volume bar's raw pixel 0x0D05 as the 5-6-5 screen shows it.
const Rgb BAR{8, 162, 41};

Image load(const std::string& name, PngInfo* info = nullptr)
{
    Image image;
    EXPECT_EQ(readPng(DATA + "/" + name, image, info), 1) << name;
    return image;
}

struct PictureRule {
    const char* name;
    int width;      // exact, or 0 when only `maxWidth` applies
    int height;     // exact, or 0 when only `maxHeight` applies
    int maxWidth;
    int maxHeight;
    bool needsClearCorners;
};

// Where the frame puts each picture decides its size: marks fill a cell's 50 x 50 square, the
// banners the 200 x 150 overlay, and the cursor, drawn at (210, 200) on the bottom-right cell,
// has to stay on the 320 x 240 screen.
const PictureRule PICTURES[] = {
    {"bg.png", 320, 240, 320, 240, false},
    {"desktop/bg.png", 320, 240, 320, 240, false},
    {"x.png", 50, 50, 50, 50, true},
    {"o.png", 50, 50, 50, 50, true},
    {"pen.png", 0, 0, 320 - 210, 40, false},
    {"win.png", 200, 150, 200, 150, false},
    {"loose.png", 200, 150, 200, 150, false},
};

void PrintTo(const PictureRule& rule, std::ostream* out)
{
    *out << rule.name;
}

class Picture : public testing::TestWithParam<PictureRule> {};

TEST_P(Picture, HasItsSizeAndACheapLayout)
{
    const PictureRule& rule = GetParam();
    PngInfo info;
    Image image = load(rule.name, &info);
    ASSERT_GT(image.width, 0);
    if (rule.width != 0) {
        EXPECT_EQ(image.width, rule.width);
        EXPECT_EQ(image.height, rule.height);
    }
    EXPECT_LE(image.width, rule.maxWidth);
    EXPECT_LE(image.height, rule.maxHeight);

    // The game converts every pixel of every frame: no alpha channel anywhere, and transparency
    // only as one clear palette entry, which the loader turns into a colour key.
    EXPECT_TRUE(info.colourType == PNG_COLOR_TYPE_PALETTE || info.colourType == PNG_COLOR_TYPE_RGB)
        << rule.name << " has colour type " << info.colourType;
    EXPECT_EQ(info.bitDepth, 8);
    if (info.hasTransparency) {
        EXPECT_EQ(info.colourType, PNG_COLOR_TYPE_PALETTE) << rule.name;
        EXPECT_EQ(info.transparentEntries, 1) << rule.name;
    }
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        ASSERT_TRUE(image.rgba[i] == 0 || image.rgba[i] == 255) << rule.name << " is partly transparent";
    }
    if (rule.needsClearCorners) {
        EXPECT_TRUE(info.hasTransparency) << rule.name;
        // The whole rim is clear, so no mark is cut off at the picture's edge.
        for (int i = 0; i < image.width; ++i) {
            EXPECT_TRUE(clear(image, i, 0) && clear(image, i, image.height - 1)) << rule.name << " column " << i;
            EXPECT_TRUE(clear(image, 0, i) && clear(image, image.width - 1, i)) << rule.name << " row " << i;
        }
        int inked = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                inked += opaque(image, x, y);
            }
        }
        EXPECT_GT(inked, image.width * image.height / 5) << rule.name << " is not a bold mark";
    }
}

INSTANTIATE_TEST_SUITE_P(Data, Picture, testing::ValuesIn(PICTURES),
                         [](const testing::TestParamInfo<PictureRule>& param) {
                             std::string name = param.param.name;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

// The handheld's edition names the pad's buttons, the desktop's the keys: everything else is the same.
class Background : public testing::TestWithParam<const char*> {};

TEST_P(Background, IsOpaque)
{
    PngInfo info;
    Image bg = load(GetParam(), &info);
    EXPECT_FALSE(info.hasTransparency);
    for (size_t i = 3; i < bg.rgba.size(); i += 4) {
        ASSERT_EQ(bg.rgba[i], 255);
    }
}

// The marks' soft edges are blended onto one paper colour, so every cell must be that colour.
TEST_P(Background, CellsArePlainPaperAndTheGridLiesBetweenThem)
{
    Image bg = load(GetParam());
    const int start[3] = {20, 90, 160};
    Rgb paper = pixel(bg, 20, 20);
    for (int cx : start) {
        for (int cy : start) {
            for (int y = cy; y < cy + 50; ++y) {
                for (int x = cx; x < cx + 50; ++x) {
                    Rgb c = pixel(bg, x, y);
                    ASSERT_TRUE(c.r == paper.r && c.g == paper.g && c.b == paper.b)
                        << "cell at " << cx << "," << cy << " differs at " << x << "," << y;
                }
            }
        }
    }
    // Grid lines run through the middle of the 20-pixel gaps, across every row and column.
    for (int gap : {80, 150}) {
        for (int along : {45, 115, 185}) {
            EXPECT_GE(contrast(pixel(bg, gap, along), paper), 3.0) << "vertical line at x " << gap;
            EXPECT_GE(contrast(pixel(bg, along, gap), paper), 3.0) << "horizontal line at y " << gap;
        }
    }
}

TEST_P(Background, VolumeBarStandsOutAndHasASpeaker)
{
    Image bg = load(GetParam());
    // The ground right round the ten squares' places: the rows above and below, and the gaps.
    std::vector<std::pair<int, int>> around;
    for (int x = 13; x <= 74; ++x) {
        around.push_back({x, 227});
        around.push_back({x, 233});
    }
    for (int k = 0; k <= 10; ++k) {
        for (int y = 228; y < 233; ++y) {
            around.push_back({13 + 6 * k, y});
        }
    }
    for (auto [x, y] : around) {
        Rgb c = pixel(bg, x, y);
        EXPECT_GE(contrast(c, BAR), 2.5) << "ground at " << x << "," << y;
        EXPECT_GT(luminance(c), luminance(BAR)) << "ground at " << x << "," << y << " is not lighter";
    }
    // Something dark stands left of the bar on that light ground.
    Rgb ground = pixel(bg, 14, 227);
    int marked = 0;
    for (int y = 222; y < 238; ++y) {
        for (int x = 2; x < 13; ++x) {
            marked += contrast(pixel(bg, x, y), ground) >= 3.0;
        }
    }
    EXPECT_GE(marked, 12);
}

INSTANTIATE_TEST_SUITE_P(Editions, Background, testing::Values("bg.png", "desktop/bg.png"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param) == "bg.png" ? "handheld" : "desktop";
                         });

// The banners are blended onto the board and the ground as they are in either edition, and the
// side panel is where the editions' help goes: they must differ there, and only there.
TEST(Editions, DifferOnlyInTheSidePanel)
{
    Image handheld = load("bg.png");
    Image desktop = load("desktop/bg.png");
    ASSERT_EQ(handheld.rgba.size(), desktop.rgba.size());
    int panelDifferences = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            Rgb a = pixel(handheld, x, y);
            Rgb b = pixel(desktop, x, y);
            bool same = a.r == b.r && a.g == b.g && a.b == b.b;
            if (x < SIDE_PANEL_X) {
                ASSERT_TRUE(same) << "at " << x << "," << y;
            } else {
                panelDifferences += !same;
            }
        }
    }
    EXPECT_GT(panelDifferences, 500);
}

TEST(Cursor, PointsFromItsTopLeftPixel)
{
    Image pen = load("pen.png");
    EXPECT_TRUE(opaque(pen, 0, 0)) << "the tip is the top-left pixel";
    EXPECT_TRUE(clear(pen, pen.width - 1, 0));
    EXPECT_TRUE(clear(pen, 0, pen.height - 1));
    EXPECT_TRUE(clear(pen, pen.width - 1, pen.height - 1));
    // The body runs down and to the right of the tip.
    int lowerRight = 0;
    for (int y = pen.height / 2; y < pen.height; ++y) {
        for (int x = pen.width / 2; x < pen.width; ++x) {
            lowerRight += opaque(pen, x, y);
        }
    }
    EXPECT_GT(lowerRight, 20);
}

// The banners draw only their strips (what they hide is checked on composed frames in the
// loading tests): clear corners, and nothing from the side panel's edge on.
TEST(Banners, AreClearRoundTheirStripsAndOffTheSidePanel)
{
    for (const char* name : {"win.png", "loose.png"}) {
        Image banner = load(name);
        int drawn = 0;
        for (int y = 0; y < banner.height; ++y) {
            for (int x = 0; x < banner.width; ++x) {
                drawn += opaque(banner, x, y);
                if (OVERLAY_X + x >= SIDE_PANEL_X) {
                    ASSERT_TRUE(clear(banner, x, y)) << name << " at " << x << "," << y;
                }
            }
        }
        EXPECT_TRUE(clear(banner, 0, 0) && clear(banner, 199, 0) && clear(banner, 0, 149) && clear(banner, 199, 149))
            << name;
        EXPECT_GT(drawn, 4000) << name;
        EXPECT_LT(drawn, 200 * 150 / 2) << name;
    }
}

// One green, one red: the average of what each draws.
TEST(Banners, DifferAtAGlance)
{
    auto average = [](const Image& image) {
        long sum[3] = {0, 0, 0};
        long count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (opaque(image, x, y)) {
                    Rgb c = pixel(image, x, y);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    ++count;
                }
            }
        }
        count = std::max(count, 1L);
        return Rgb{int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
    };
    Rgb a = average(load("win.png"));
    Rgb b = average(load("loose.png"));
    EXPECT_GT(a.g, a.r + 30);
    EXPECT_GT(b.r, b.g + 30);
}

TEST(Icon, IsASixtyFourPixelSquareWithClearCorners)
{
    PngInfo info;
    Image icon = load("icon.png", &info);
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
    EXPECT_TRUE(clear(icon, 0, 0) && clear(icon, 63, 63));
    EXPECT_TRUE(opaque(icon, 32, 32));
}

// --- music ---

struct Wav {
    int format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    std::vector<int16_t> samples; // interleaved
    size_t fileSize = 0;
};

uint32_t le32(const std::vector<char>& d, size_t at)
{
    return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 | uint32_t(uint8_t(d[at + 2])) << 16 |
           uint32_t(uint8_t(d[at + 3])) << 24;
}

uint16_t le16(const std::vector<char>& d, size_t at)
{
    return static_cast<uint16_t>(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
}

Wav readWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    wav.fileSize = d.size();
    if (d.size() < 12 || std::string(d.data(), 4) != "RIFF" || std::string(d.data() + 8, 4) != "WAVE") {
        ADD_FAILURE() << path << " is not a RIFF WAVE file";
        return wav;
    }
    for (size_t at = 12; at + 8 <= d.size();) {
        std::string id(d.data() + at, 4);
        size_t size = le32(d, at + 4);
        if (at + 8 + size > d.size()) {
            ADD_FAILURE() << "chunk " << id << " runs past the end of the file";
            break;
        }
        if (id == "fmt ") {
            wav.format = le16(d, at + 8);
            wav.channels = le16(d, at + 10);
            wav.rate = static_cast<int>(le32(d, at + 12));
            wav.byteRate = static_cast<int>(le32(d, at + 16));
            wav.blockAlign = le16(d, at + 20);
            wav.bits = le16(d, at + 22);
        } else if (id == "data") {
            for (size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<int16_t>(le16(d, at + 8 + i)));
            }
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

class Music : public testing::Test {
protected:
    static void SetUpTestSuite() { wav = new Wav(readWav(DATA + "/zubMelody.wav")); }
    static void TearDownTestSuite() { delete wav; }
    static Wav* wav;

    size_t frames() const { return wav->samples.size() / 2; }
    int16_t at(size_t frame, int channel) const { return wav->samples[frame * 2 + channel]; }
    double rmsDb(size_t from, size_t to, int channel) const
    {
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
            sum += double(at(i, channel)) * at(i, channel);
        }
        return 20.0 * std::log10(std::sqrt(sum / double(to - from)) / 32768.0);
    }
};

Wav* Music::wav = nullptr;

TEST_F(Music, IsTheMixersOwnFormat)
{
    EXPECT_EQ(wav->format, 1) << "PCM";
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->rate, 22050);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->blockAlign, 4);
    EXPECT_EQ(wav->byteRate, 22050 * 4);
    EXPECT_EQ(wav->samples.size() % 2, 0u);
}

TEST_F(Music, LastsTwentyToFortySecondsInAtMostThreeAndAHalfMegabytes)
{
    double seconds = double(frames()) / 22050.0;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);
    EXPECT_LE(wav->fileSize, 3500000u);
}

TEST_F(Music, PeaksAtMostOneDecibelUnderFullScaleAndIsComfortablyLoud)
{
    int peak = 0;
    for (int16_t s : wav->samples) {
        peak = std::max(peak, std::abs(int(s)));
    }
    ASSERT_GT(peak, 0);
    EXPECT_LE(20.0 * std::log10(peak / 32768.0), -1.0);
    for (int channel = 0; channel < 2; ++channel) {
        double level = rmsDb(0, frames(), channel);
        EXPECT_GT(level, -24.0) << "too quiet to hear at the starting volume";
        EXPECT_LT(level, -10.0) << "too loud for a background tune";
    }
}

// Played in a loop, the last sample is followed by the first: that step must be no bigger than
// nine in ten of the tune's own steps from one sample to the next (a tune cut short at a random
// place mostly fails this), and the level must carry on across it.
TEST_F(Music, LoopsWithoutAJumpOrAChangeOfLevel)
{
    ASSERT_GT(frames(), 22050u);
    for (int channel = 0; channel < 2; ++channel) {
        std::vector<int> steps;
        for (size_t i = 1; i < frames(); ++i) {
            steps.push_back(std::abs(at(i, channel) - at(i - 1, channel)));
        }
        std::sort(steps.begin(), steps.end());
        int usual = steps[steps.size() * 9 / 10];
        int seam = std::abs(at(0, channel) - at(frames() - 1, channel));
        EXPECT_LE(seam, usual) << "channel " << channel;

        const size_t half = 22050 / 2;
        double before = rmsDb(frames() - half, frames(), channel);
        double after = rmsDb(0, half, channel);
        EXPECT_LT(std::fabs(before - after), 3.0) << "channel " << channel;
    }
}

} // namespace

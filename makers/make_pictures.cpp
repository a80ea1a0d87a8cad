// Draws the game's six pictures and its desktop icon into a folder: make_pictures OUT_DIR FONT_DIR [--layout auto|rgb|rgba].
#include <cstdio>
#include <cstring>
#include <string>

#include "art/canvas.h"
#include "art/lettering.h"
#include "art/palette.h"
#include "art/png_file.h"
#include "art/screen_colour.h"

namespace {

// The screen layout the game draws with: cells' squares start at 20, 90 and 160, 50 pixels wide.
const int CELL_START[3] = {20, 90, 160};
const int CELL_SIZE = 50;
const int BAR_X = 14;
const int BAR_Y = 228;
const int BAR_STEP = 6;
const int BAR_SQUARE = 5;
const int BAR_SQUARES = 10;

// One palette for everything, so the pictures belong together.
const Colour GROUND_TOP = rgb(0x243456);
const Colour GROUND_BOTTOM = rgb(0x1A2541);
const Colour PAPER = rgb(0xF4EAD2);
const Colour PAPER_SHADE = rgb(0xDCCDA8);
const Colour INK = rgb(0x34425F);
const Colour SHADOW = rgb(0x0B1020, 0.45f);
const Colour CROSS = rgb(0xE2543E);
const Colour CROSS_DARK = rgb(0xB23A28);
const Colour NOUGHT = rgb(0x2F72D0);
const Colour NOUGHT_DARK = rgb(0x1F4F9A);
const Colour PANEL = rgb(0x2E3E66);
const Colour PANEL_EDGE = rgb(0x43578A);
const Colour TITLE = rgb(0xFFD166);
const Colour LABEL = rgb(0xE9E3D3);
const Colour KEY = rgb(0xC9D2E8);
const Colour KEY_TEXT = rgb(0x1E2840);
const Colour OUTLINE = rgb(0x141A2A);
const Colour CLEAR = Colour{0, 0, 0, 0};

struct Settings {
    std::string outDir;
    std::string bold;
    std::string regular;
    // Forces every game picture into one true-colour layout, to compare blit costs.
    enum { AUTO, RGB, RGBA } layout = AUTO;
};

int saveForGame(const Settings& settings, const std::string& name, Image image)
{
    if (settings.layout == Settings::AUTO) {
        bool transparent = false;
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            transparent = transparent || image.rgba[i] == 0;
        }
        // 8-bit indices are the cheapest pixels for the game to blit; one index is the clear one.
        reduceColours(image, transparent ? 255 : 256);
    }
    PngLayout layout = smallestLayout(image);
    if (settings.layout != Settings::AUTO) {
        bool transparent = false;
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            transparent = transparent || image.rgba[i] == 0;
        }
        layout = (settings.layout == Settings::RGBA || transparent) ? PngLayout::Rgba : PngLayout::Rgb;
    }
    return writePng(settings.outDir + "/" + name, image, layout);
}

int textWidth(const std::string& font, int size, const std::string& text)
{
    return setText(font, size, text).width;
}

void drawText(Canvas& canvas, const std::string& font, int size, int x, int baseline, const std::string& text,
              Colour colour)
{
    drawMask(canvas, setText(font, size, text), x, baseline, colour);
}

void drawTextCentred(Canvas& canvas, const std::string& font, int size, int centreX, int baseline,
                     const std::string& text, Colour colour, Colour outline, float outlineRadius, Colour shadow)
{
    TextMask mask = setText(font, size, text);
    int x = centreX - mask.width / 2;
    if (outlineRadius > 0.0f) {
        TextMask grown = outlineMask(mask, outlineRadius);
        int grow = (grown.width - mask.width) / 2;
        if (shadow.a > 0.0f) {
            drawMask(canvas, grown, x - grow + 2, baseline + 2, shadow);
        }
        drawMask(canvas, grown, x - grow, baseline, outline);
    }
    drawMask(canvas, mask, x, baseline, colour);
}

// A line of the board's grid, with rounded ends and a soft edge.
void gridLine(Canvas& canvas, Point a, Point b)
{
    fillCapsule(canvas, a, b, 3.0f, INK);
}

// A loudspeaker sending out sound, placed pixel by pixel: at this size drawn shapes would blur.
void speaker(Canvas& canvas, int x, int y, Colour colour)
{
    static const char* const rows[] = {
        "....##....",
        "...###..#.",
        "..####...#",
        "######.#.#",
        "######.#.#",
        "######.#.#",
        "..####...#",
        "...###..#.",
        "....##....",
    };
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; rows[r][c] != 0; ++c) {
            if (rows[r][c] == '#') {
                blendPixel(canvas, x + c, y + r, colour, 1.0f);
            }
        }
    }
}

// A key cap for the controls list: a rounded pill with its name set inside.
int keyCap(Canvas& canvas, const Settings& s, int x, int top, const std::string& name, Colour fill, Colour text)
{
    const int size = 9;
    int width = textWidth(s.bold, size, name) + 8;
    fillRoundRect(canvas, x + 0.5f, top + 1.5f, x + width + 0.5f, top + 13.5f, 4.0f, rgb(0x121828, 0.6f));
    fillRoundRect(canvas, x, top, x + width, top + 12.5f, 4.0f, fill);
    drawText(canvas, s.bold, size, x + 4, top + 10, name, text);
    return width;
}

Canvas drawBackground(const Settings& s)
{
    Canvas canvas = makeCanvas(320, 240, GROUND_TOP);
    fillShapePainted(canvas, 0, 0, 320, 240, [](Point) { return -1.0f; },
                     [](Point p) { return mix(GROUND_TOP, GROUND_BOTTOM, p.y / 240.0f); });

    // The board: a sheet of paper with the grid in the gaps between the cells.
    fillRoundRect(canvas, 10.0f + 3, 10.0f + 4, 220.0f + 3, 220.0f + 4, 10.0f, SHADOW);
    fillRoundRect(canvas, 10.0f, 10.0f, 220.0f, 220.0f, 10.0f, PAPER);
    for (int i = 1; i < 3; ++i) {
        float middle = CELL_START[i] - 10.0f;
        gridLine(canvas, {middle, 22.0f}, {middle, 208.0f});
        gridLine(canvas, {22.0f, middle}, {208.0f, middle});
    }

    // The side panel: the game's name and its controls.
    fillRoundRect(canvas, 228.0f + 2, 10.0f + 3, 314.0f + 2, 230.0f + 3, 8.0f, SHADOW);
    fillRoundRect(canvas, 228.0f, 10.0f, 314.0f, 230.0f, 8.0f, PANEL_EDGE);
    fillRoundRect(canvas, 229.5f, 11.5f, 312.5f, 228.5f, 7.0f, PANEL);
    drawTextCentred(canvas, s.bold, 17, 271, 34, "Noughts", TITLE, OUTLINE, 1.2f, CLEAR);
    // A little X and O under the name, the game in two marks.
    fillCapsule(canvas, {253.5f, 42.5f}, {260.5f, 49.5f}, 1.6f, CROSS);
    fillCapsule(canvas, {260.5f, 42.5f}, {253.5f, 49.5f}, 1.6f, CROSS);
    fillRing(canvas, {271.0f, 46.0f}, 4.6f, 2.2f, rgb(0x5B93E6));
    fillCapsule(canvas, {281.5f, 42.5f}, {288.5f, 49.5f}, 1.6f, CROSS);
    fillCapsule(canvas, {288.5f, 42.5f}, {281.5f, 49.5f}, 1.6f, CROSS);
    fillRoundRect(canvas, 236.0f, 57.0f, 306.0f, 58.0f, 0.5f, PANEL_EDGE);

    const int left = 236;
    int top = 66;
    // The A button is round and red on the handheld.
    fillCircle(canvas, {left + 7.0f, top + 7.5f}, 7.0f, rgb(0x121828, 0.6f));
    fillCircle(canvas, {left + 6.5f, top + 6.5f}, 7.0f, CROSS);
    drawTextCentred(canvas, s.bold, 9, left + 7, top + 10, "A", rgb(0xFFFFFF), CLEAR, 0.0f, CLEAR);
    drawText(canvas, s.regular, 10, left, top + 26, "place your X", LABEL);
    top += 40;
    keyCap(canvas, s, left, top, "SELECT", KEY, KEY_TEXT);
    drawText(canvas, s.regular, 10, left, top + 26, "new game", LABEL);
    top += 40;
    keyCap(canvas, s, left, top, "START", KEY, KEY_TEXT);
    drawText(canvas, s.regular, 10, left, top + 26, "quit", LABEL);
    top += 40;
    keyCap(canvas, s, left, top, "VOL +/\u2212", KEY, KEY_TEXT);
    drawText(canvas, s.regular, 10, left, top + 26, "music volume", LABEL);

    // The volume strip: light paper under the bar so the dark green squares stand out, a speaker,
    // and an empty socket for each of the ten steps.
    fillRoundRect(canvas, 1.0f + 2, 222.0f + 2, 80.0f + 2, 238.0f + 2, 7.0f, SHADOW);
    fillRoundRect(canvas, 1.0f, 222.0f, 80.0f, 238.0f, 7.0f, PAPER);
    speaker(canvas, 3, BAR_Y - 2, INK);
    for (int k = 0; k < BAR_SQUARES; ++k) {
        float x = static_cast<float>(BAR_X + BAR_STEP * k);
        fillRoundRect(canvas, x, BAR_Y, x + BAR_SQUARE, BAR_Y + BAR_SQUARE, 0.8f, PAPER_SHADE);
    }
    return canvas;
}

// The marks are drawn on the paper's colour, so their soft edges need no alpha channel.
Canvas drawCross()
{
    Canvas canvas = makeCanvas(CELL_SIZE, CELL_SIZE, CLEAR);
    const float lo = 11.0f, hi = 39.0f, r = 5.5f;
    for (float shift : {2.0f, 0.0f}) {
        Colour colour = shift > 0.0f ? PAPER_SHADE : CROSS_DARK;
        fillCapsule(canvas, {lo + shift, lo + shift}, {hi + shift, hi + shift}, r, colour);
        fillCapsule(canvas, {hi + shift, lo + shift}, {lo + shift, hi + shift}, r, colour);
    }
    fillCapsule(canvas, {lo, lo}, {hi, hi}, r - 1.3f, CROSS);
    fillCapsule(canvas, {hi, lo}, {lo, hi}, r - 1.3f, CROSS);
    return canvas;
}

Canvas drawNought()
{
    Canvas canvas = makeCanvas(CELL_SIZE, CELL_SIZE, CLEAR);
    fillRing(canvas, {27.0f, 27.0f}, 18.0f, 9.5f, PAPER_SHADE);
    fillRing(canvas, {25.0f, 25.0f}, 18.0f, 9.5f, NOUGHT_DARK);
    fillRing(canvas, {25.0f, 25.0f}, 16.7f, 10.8f, NOUGHT);
    return canvas;
}

// A pencil pointing up and to the left, its graphite tip on the top-left pixel.
Canvas drawPen()
{
    Canvas canvas = makeCanvas(26, 40, CLEAR);
    // Axis from the tip down and to the right; `side` is perpendicular to it.
    const Point axis{0.5145f, 0.8575f};
    const Point side{0.8575f, -0.5145f};
    const Point tip{0.6f, 0.6f};
    auto at = [&](float along, float across) {
        return Point{tip.x + axis.x * along + side.x * across, tip.y + axis.y * along + side.y * across};
    };
    const float half = 5.0f;
    // Lengths along the axis: graphite, sharpened wood, painted body, metal band, eraser.
    const float lead = 4.2f, wood = 10.5f, body = 28.0f, band = 31.5f, eraser = 34.0f;
    auto slab = [&](float from, float to, float a, float b) {
        return std::vector<Point>{at(from, a), at(to, a), at(to, b), at(from, b)};
    };
    fillPolygon(canvas, {at(0, 0), at(wood, -half), at(wood, half)}, rgb(0xE8C39A));
    fillPolygon(canvas, {at(0, 0), at(lead, -half * lead / wood), at(lead, half * lead / wood)}, rgb(0x3A3A44));
    fillPolygon(canvas, slab(wood, body, -half, half), rgb(0xF6C343));
    fillPolygon(canvas, slab(wood, body, -half, -half / 3), rgb(0xFFE08A));
    fillPolygon(canvas, slab(wood, body, half / 3, half), rgb(0xD99A22));
    fillPolygon(canvas, slab(body, band, -half, half), rgb(0xB9C0CC));
    fillPolygon(canvas, slab(body + 1.2f, body + 2.2f, -half, half), rgb(0x8A93A3));
    fillPolygon(canvas, slab(band, eraser, -half, half), rgb(0xF08CA0));
    fillCapsule(canvas, at(eraser, -half + 2.0f), at(eraser, half - 2.0f), 2.0f, rgb(0xF08CA0));
    addPixelOutline(canvas, OUTLINE);
    // The point itself: the game places the picture's top-left pixel on the spot it points at.
    canvas.pixels[0] = Colour{OUTLINE.r, OUTLINE.g, OUTLINE.b, 1.0f};
    return canvas;
}

// An end-of-game banner: a card with a picture, the result, and how to play again.
Canvas drawBanner(const Settings& s, bool won)
{
    Canvas canvas = makeCanvas(200, 150, CLEAR);
    Colour top = won ? rgb(0x4DBF6B) : rgb(0xE0566A);
    Colour bottom = won ? rgb(0x2C9450) : rgb(0xA92F45);
    Colour deep = won ? rgb(0x163D24) : rgb(0x4A1420);
    Colour pill = won ? rgb(0x1D5E36) : rgb(0x761E30);
    // The card casts a hard shadow down and to the right: no alpha channel, so it is solid.
    const float w = 197.0f, h = 146.0f;
    fillRoundRect(canvas, 3.0f, 4.0f, w + 3.0f, h + 4.0f, 14.0f, rgb(0x0E1424));
    fillRoundRect(canvas, 0.0f, 0.0f, w, h, 14.0f, deep);
    fillShapePainted(canvas, 0, 0, 200, 150, [=](Point p) { return sdRoundRect(p, 3.0f, 3.0f, w - 3.0f, h - 3.0f, 11.0f); },
                     [=](Point p) { return mix(top, bottom, p.y / h); });
    fillShape(canvas, 0, 0, 200, 150,
              [=](Point p) { return std::fabs(sdRoundRect(p, 7.0f, 7.0f, w - 7.0f, h - 7.0f, 8.0f)) - 0.7f; },
              rgb(0xFFF6DE, 0.55f));

    if (won) {
        const Colour gold = rgb(0xFFD23F);
        const Colour goldDark = rgb(0x8A5A00);
        for (auto star : {Point{60.5f, 38.0f}, Point{136.5f, 38.0f}, Point{98.5f, 31.0f}}) {
            float outer = star.x == 98.5f ? 17.0f : 12.0f;
            fillStar(canvas, {star.x + 1.5f, star.y + 2.0f}, outer + 1.8f, outer * 0.45f + 1.8f, rgb(0x000000, 0.35f));
            fillStar(canvas, star, outer + 1.8f, outer * 0.45f + 1.8f, goldDark);
            fillStar(canvas, star, outer, outer * 0.45f, gold);
        }
    } else {
        // The computer's three noughts in a row, struck through.
        for (int i = 0; i < 3; ++i) {
            Point c{62.5f + 36.0f * i, 34.0f};
            fillRing(canvas, {c.x + 1.5f, c.y + 2.0f}, 12.5f, 5.5f, rgb(0x000000, 0.3f));
            fillRing(canvas, c, 12.5f, 5.5f, deep);
            fillRing(canvas, c, 11.2f, 6.8f, rgb(0xFFF1D8));
        }
        fillCapsule(canvas, {45.5f, 35.5f}, {151.5f, 35.5f}, 3.5f, rgb(0x000000, 0.3f));
        fillCapsule(canvas, {44.5f, 34.0f}, {152.5f, 34.0f}, 3.0f, rgb(0xFFD166));
    }

    drawTextCentred(canvas, s.bold, 30, 99, 93, won ? "You win!" : "You lose!", rgb(0xFFF8E6), deep, 2.0f,
                    rgb(0x000000, 0.35f));

    TextMask key = setText(s.bold, 11, "SELECT");
    TextMask rest = setText(s.regular, 11, "  new game");
    int width = key.width + rest.width;
    int x = 99 - width / 2;
    fillRoundRect(canvas, x - 10.0f, 108.0f, x + width + 10.0f, 130.0f, 11.0f, pill);
    drawMask(canvas, key, x, 123, rgb(0xFFD166));
    drawMask(canvas, rest, x + key.width, 123, rgb(0xFFF8E6));
    return canvas;
}

// The desktop menu's icon: the board in miniature with an X and an O.
Canvas drawIcon()
{
    Canvas canvas = makeCanvas(64, 64, CLEAR);
    fillRoundRect(canvas, 2.0f, 2.0f, 62.0f, 62.0f, 12.0f, GROUND_TOP);
    fillRoundRect(canvas, 8.0f, 8.0f, 56.0f, 56.0f, 7.0f, PAPER);
    for (float m : {24.0f, 40.0f}) {
        fillCapsule(canvas, {m, 12.5f}, {m, 51.5f}, 1.5f, INK);
        fillCapsule(canvas, {12.5f, m}, {51.5f, m}, 1.5f, INK);
    }
    for (Point c : {Point{16.0f, 16.0f}, Point{48.0f, 48.0f}}) {
        fillCapsule(canvas, {c.x - 4.0f, c.y - 4.0f}, {c.x + 4.0f, c.y + 4.0f}, 2.0f, CROSS);
        fillCapsule(canvas, {c.x + 4.0f, c.y - 4.0f}, {c.x - 4.0f, c.y + 4.0f}, 2.0f, CROSS);
    }
    fillRing(canvas, {32.0f, 32.0f}, 5.6f, 2.4f, NOUGHT);
    return canvas;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR FONT_DIR [--layout auto|rgb|rgba]\n", argv[0]);
        return 2;
    }
    Settings s;
    s.outDir = argv[1];
    s.bold = std::string(argv[2]) + "/DejaVuSans-Bold.ttf";
    s.regular = std::string(argv[2]) + "/DejaVuSans.ttf";
    if (argc >= 5 && std::strcmp(argv[3], "--layout") == 0) {
        s.layout = std::strcmp(argv[4], "rgb") == 0    ? Settings::RGB
                   : std::strcmp(argv[4], "rgba") == 0 ? Settings::RGBA
                                                       : Settings::AUTO;
    }

    const float hard = 0.5f;
    int ok = 1;
    ok &= saveForGame(s, "bg.png", screenImage(drawBackground(s), CLEAR, false, hard));
    ok &= saveForGame(s, "x.png", screenImage(drawCross(), PAPER, true, 0.02f));
    ok &= saveForGame(s, "o.png", screenImage(drawNought(), PAPER, true, 0.02f));
    ok &= saveForGame(s, "pen.png", screenImage(drawPen(), CLEAR, false, hard));
    ok &= saveForGame(s, "win.png", screenImage(drawBanner(s, true), CLEAR, false, hard));
    ok &= saveForGame(s, "loose.png", screenImage(drawBanner(s, false), CLEAR, false, hard));
    ok &= writePng(s.outDir + "/icon.png", trueColourImage(drawIcon()), PngLayout::Rgba);
    return ok ? 0 : 1;
}

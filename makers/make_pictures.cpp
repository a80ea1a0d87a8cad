// Draws the game's six pictures, the desktop edition of the background and the menus' icons (in desktop/) and the window's icon into a folder: make_pictures OUT_DIR FONT_DIR [--layout auto|rgb|rgba].
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "art/canvas.h"
#include "art/lettering.h"
#include "art/palette.h"
#include "art/png_file.h"
#include "art/screen_colour.h"
#include "layout.h"

namespace {

// The screen layout the game draws with (shell/layout.h): the cells' squares.
const int CELL_START[3] = {CELL_ORIGIN, CELL_ORIGIN + CELL_PITCH, CELL_ORIGIN + 2 * CELL_PITCH};
// A banner's drawn part ends this far left of the side panel.
const int BANNER_RIGHT = SIDE_PANEL_X - 2;
const int BANNER_TEXT_SIZE = 26;
// A socket on the background for each of the volume's steps above silence
// (VOLUME_MAX_LEVEL of shell/sound.h, which needs SDL's headers).
const int VOLUME_SOCKETS = 10;
// The rows (and columns) of its cell's square that a mark's picture draws on, shadow included.
const int MARK_FIRST = 5;
const int MARK_LAST = 46;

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
const Colour PAD_BUTTON = rgb(0x161E33);
const Colour PAD_TEXT = rgb(0xFFD166);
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

// A small gamepad, pixel by pixel like the speaker: '#' is the body, the rest shows the ground.
void gamepad(Canvas& canvas, int x, int y, Colour colour)
{
    static const char* const rows[] = {
        ".###########.",
        "#############",
        "##.######.###",
        "#...####.#.##",
        "##.######.###",
        "#############",
        "####.....####",
        "###.......###",
        ".#.........#.",
    };
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; rows[r][c] != 0; ++c) {
            if (rows[r][c] == '#') {
                blendPixel(canvas, x + c, y + r, colour, 1.0f);
            }
        }
    }
}

// A gamepad button for the controls list: dark, like the pad's own, set flush right at `right`.
void padButton(Canvas& canvas, const Settings& s, int right, int top, const std::string& name)
{
    const int size = 8;
    int width = std::max(textWidth(s.bold, size, name) + 6, 12);
    float x = static_cast<float>(right - width);
    fillRoundRect(canvas, x + 0.5f, top + 1.5f, right + 0.5f, top + 13.5f, 6.0f, rgb(0x121828, 0.6f));
    fillRoundRect(canvas, x, top, static_cast<float>(right), top + 12.5f, 6.0f, PAD_BUTTON);
    drawTextCentred(canvas, s.bold, size, static_cast<int>(x) + width / 2, top + 9, name, PAD_TEXT, CLEAR, 0.0f,
                    CLEAR);
}

// The handheld's edition names the pad's buttons; the desktop's the keyboard's keys, with the
// standard gamepad's buttons flush right under a small pad.
enum class Edition { Handheld, Desktop };

struct Control {
    const char* handheldButton;
    const char* key;
    const char* padButton;
    const char* does;
    const char* mouse; // the desktop's mouse for the same, under it, or null
};

const Control CONTROLS[] = {
    {"A", "Space", "A", "place your X", "click a square"},
    {"SELECT", "Bksp", "BACK", "new game", nullptr},
    {"START", "Esc", "START", "quit", nullptr},
    {"VOL +/\u2212", "= / \u2212", "RT/LT", "music volume", "mouse wheel"},
};

Canvas drawBackground(const Settings& s, Edition edition)
{
    Canvas canvas = makeCanvas(SCREEN_WIDTH, SCREEN_HEIGHT, GROUND_TOP);
    fillShapePainted(canvas, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, [](Point) { return -1.0f; },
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
    const float panel = static_cast<float>(SIDE_PANEL_X);
    fillRoundRect(canvas, panel + 2, 10.0f + 3, 314.0f + 2, 230.0f + 3, 8.0f, SHADOW);
    fillRoundRect(canvas, panel, 10.0f, 314.0f, 230.0f, 8.0f, PANEL_EDGE);
    fillRoundRect(canvas, panel + 1.5f, 11.5f, 312.5f, 228.5f, 7.0f, PANEL);
    drawTextCentred(canvas, s.bold, 17, 271, 34, "Noughts", TITLE, OUTLINE, 1.2f, CLEAR);
    // A little X and O under the name, the game in two marks.
    fillCapsule(canvas, {253.5f, 42.5f}, {260.5f, 49.5f}, 1.6f, CROSS);
    fillCapsule(canvas, {260.5f, 42.5f}, {253.5f, 49.5f}, 1.6f, CROSS);
    fillRing(canvas, {271.0f, 46.0f}, 4.6f, 2.2f, rgb(0x5B93E6));
    fillCapsule(canvas, {281.5f, 42.5f}, {288.5f, 49.5f}, 1.6f, CROSS);
    fillCapsule(canvas, {288.5f, 42.5f}, {281.5f, 49.5f}, 1.6f, CROSS);
    fillRoundRect(canvas, 236.0f, 57.0f, 306.0f, 58.0f, 0.5f, PANEL_EDGE);

    const int left = 236;
    const int right = 306;
    if (edition == Edition::Desktop) {
        // The pad column's heading sits on the rule, over the pad's buttons.
        fillRoundRect(canvas, right - 17.0f, 53.0f, right + 1.0f, 63.0f, 2.0f, PANEL);
        gamepad(canvas, right - 13, 53, LABEL);
    }
    // The desktop's list also names the mouse and the full-screen key, so its rows sit closer.
    int top = edition == Edition::Desktop ? 62 : 66;
    for (const Control& control : CONTROLS) {
        if (edition == Edition::Desktop) {
            keyCap(canvas, s, left, top, control.key, KEY, KEY_TEXT);
            padButton(canvas, s, right, top, control.padButton);
        } else if (std::strcmp(control.handheldButton, "A") == 0) {
            // The A button is round and red on the handheld.
            fillCircle(canvas, {left + 7.0f, top + 7.5f}, 7.0f, rgb(0x121828, 0.6f));
            fillCircle(canvas, {left + 6.5f, top + 6.5f}, 7.0f, CROSS);
            drawTextCentred(canvas, s.bold, 9, left + 7, top + 10, "A", rgb(0xFFFFFF), CLEAR, 0.0f, CLEAR);
        } else {
            keyCap(canvas, s, left, top, control.handheldButton, KEY, KEY_TEXT);
        }
        if (edition == Edition::Desktop) {
            drawText(canvas, s.regular, 10, left, top + 23, control.does, LABEL);
            if (control.mouse != nullptr) {
                drawText(canvas, s.regular, 9, left, top + 33, control.mouse, TITLE);
                top += 9;
            }
            top += 29;
            continue;
        }
        drawText(canvas, s.regular, 10, left, top + 26, control.does, LABEL);
        top += 40;
    }
    if (edition == Edition::Desktop) {
        keyCap(canvas, s, left, top, "F11", KEY, KEY_TEXT);
        drawText(canvas, s.regular, 10, left, top + 23, "full screen", LABEL);
    }

    // The volume strip: light paper under the bar so the dark green squares stand out, a speaker,
    // and an empty socket for each of the ten steps.
    fillRoundRect(canvas, 1.0f + 2, 222.0f + 2, 80.0f + 2, 238.0f + 2, 7.0f, SHADOW);
    fillRoundRect(canvas, 1.0f, 222.0f, 80.0f, 238.0f, 7.0f, PAPER);
    speaker(canvas, 3, VOLUME_BAR_Y - 2, INK);
    for (int k = 0; k < VOLUME_SOCKETS; ++k) {
        float x = static_cast<float>(VOLUME_BAR_X + VOLUME_SQUARE_PITCH * k);
        fillRoundRect(canvas, x, VOLUME_BAR_Y, x + VOLUME_SQUARE_SIZE, VOLUME_BAR_Y + VOLUME_SQUARE_SIZE, 0.8f,
                      PAPER_SHADE);
    }
    return canvas;
}

// The marks are drawn on the paper's colour, so their soft edges need no alpha channel.
Canvas drawCross()
{
    Canvas canvas = makeCanvas(MARK_SIZE, MARK_SIZE, CLEAR);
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
    Canvas canvas = makeCanvas(MARK_SIZE, MARK_SIZE, CLEAR);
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

// The board's O at any size, in its own colours and proportions, with its shadow on the paper.
void boardNought(Canvas& canvas, Point centre, float outer)
{
    const float inner = outer * 9.5f / 18.0f;
    const float shift = outer * 2.0f / 18.0f;
    fillRing(canvas, {centre.x + shift, centre.y + shift}, outer, inner, PAPER_SHADE);
    fillRing(canvas, centre, outer, inner, NOUGHT_DARK);
    fillRing(canvas, centre, outer - outer * 1.3f / 18.0f, inner + outer * 1.3f / 18.0f, NOUGHT);
}

// An end-of-game banner: two strips laid in the grid's gaps between the rows of cells, so that
// every mark, and so the completed line, stays in sight, and clear of the side panel's help.
// The strips are drawn in screen coordinates; the picture's corner goes to the overlay's place.
Canvas drawBanner(const Settings& s, bool won)
{
    Canvas canvas = makeCanvas(OVERLAY_WIDTH, OVERLAY_HEIGHT, CLEAR);
    const float ox = static_cast<float>(OVERLAY_X), oy = static_cast<float>(OVERLAY_Y);
    Colour top = won ? rgb(0x4DBF6B) : rgb(0xE0566A);
    Colour bottom = won ? rgb(0x2C9450) : rgb(0xA92F45);
    Colour deep = won ? rgb(0x163D24) : rgb(0x4A1420);

    // A strip from x0 to x1 filling the rows from `from` up to `to`, its shadow included.
    auto strip = [&](float x0, float x1, float from, float to) {
        float y0 = from - oy, y1 = to - oy - 1.0f;
        float r = (y1 - y0) / 2.0f;
        x0 -= ox;
        x1 -= ox;
        fillRoundRect(canvas, x0 + 1.0f, y0 + 1.0f, x1 + 1.0f, y1 + 1.0f, r, SHADOW);
        fillRoundRect(canvas, x0, y0, x1, y1, r, deep);
        fillShapePainted(canvas, 0, 0, OVERLAY_WIDTH, OVERLAY_HEIGHT,
                         [=](Point p) { return sdRoundRect(p, x0 + 1.5f, y0 + 1.5f, x1 - 1.5f, y1 - 1.5f, r - 1.5f); },
                         [=](Point p) { return mix(top, bottom, (p.y - y0) / (y1 - y0)); });
    };

    // The rows between two rows of marks.
    const float upperFrom = static_cast<float>(CELL_START[0] + MARK_LAST + 1);
    const float upperTo = static_cast<float>(CELL_START[1] + MARK_FIRST);
    const float lowerFrom = static_cast<float>(CELL_START[1] + MARK_LAST + 1);
    const float lowerTo = static_cast<float>(CELL_START[2] + MARK_FIRST);
    const float upperGap = (upperFrom + upperTo - 1.0f) / 2.0f;
    const float lowerGap = (lowerFrom + lowerTo - 1.0f) / 2.0f;
    const float half = (upperTo - upperFrom - 1.0f) / 2.0f;
    const float x0 = ox + 2.0f, x1 = static_cast<float>(BANNER_RIGHT) - 2.0f;
    const float centre = (x0 + x1) / 2.0f;

    // The emblem: three stars for a win; for a loss, the computer's three Os as the board draws them.
    const float emblemHalfWidth = 44.0f;
    strip(centre - emblemHalfWidth, centre + emblemHalfWidth, upperFrom, upperTo);
    if (won) {
        const Colour gold = rgb(0xFFD23F);
        const Colour goldDark = rgb(0x8A5A00);
        for (int i = -1; i <= 1; ++i) {
            Point star{centre + 26.0f * i - ox, upperGap - oy + 0.5f};
            float outer = i == 0 ? 11.0f : 9.0f;
            fillStar(canvas, {star.x + 1.0f, star.y + 1.5f}, outer + 1.5f, outer * 0.45f + 1.5f, rgb(0x000000, 0.35f));
            fillStar(canvas, star, outer + 1.5f, outer * 0.45f + 1.5f, goldDark);
            fillStar(canvas, star, outer, outer * 0.45f, gold);
        }
    } else {
        fillRoundRect(canvas, centre - emblemHalfWidth + 4.0f - ox, upperGap - half + 4.0f - oy,
                      centre + emblemHalfWidth - 4.0f - ox, upperGap + half - 4.0f - oy, half - 4.0f, PAPER);
        for (int i = -1; i <= 1; ++i) {
            boardNought(canvas, {centre + 25.0f * i - ox, upperGap - oy}, 8.0f);
        }
    }

    strip(x0, x1, lowerFrom, lowerTo);
    drawTextCentred(canvas, s.bold, BANNER_TEXT_SIZE, static_cast<int>(centre - ox), static_cast<int>(lowerGap - oy + 9.5f),
                    won ? "You win!" : "You lose!", rgb(0xFFF8E6), deep, 1.5f, CLEAR);
    return canvas;
}

// The desktop's icon as pixel art, 16 x 16: the board in miniature with two Xs and an O.
// Menus want it at 32, 48, 64, 128 and 256 pixels, all whole multiples of 16, so
// every size is this grid scaled by a whole factor and stays as sharp as the game.
const int ICON_ART_SIZE = 16;
const char* const ICON_ART[ICON_ART_SIZE] = {
    ".gggggggggggggg.",
    "gxppxippppippppg",
    "gpxxpippppippppg",
    "gpxxpippppippppg",
    "gxppxippppippppg",
    "giiiiiiiiiiiiiig",
    "gppppipoopippppg",
    "gppppioppoippppg",
    "gppppioppoippppg",
    "gppppipoopippppg",
    "giiiiiiiiiiiiiig",
    "gppppippppixppxg",
    "gppppippppipxxpg",
    "gppppippppipxxpg",
    "gppppippppixppxg",
    ".gggggggggggggg.",
};

Colour iconColour(char c)
{
    switch (c) {
    case 'g': return GROUND_TOP;
    case 'p': return PAPER;
    case 'i': return INK;
    case 'x': return CROSS;
    case 'o': return NOUGHT;
    default: return CLEAR;
    }
}

// The icon at `size` pixels: each grid cell a square of size / 16 pixels.
Canvas drawIcon(int size)
{
    const int factor = size / ICON_ART_SIZE;
    Canvas canvas = makeCanvas(size, size, CLEAR);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            canvas.pixels[static_cast<size_t>(y * size + x)] = iconColour(ICON_ART[y / factor][x / factor]);
        }
    }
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
    // The two editions of the background share one reduction of their colours, so that they are
    // the same picture outside the side panel, pixel for pixel.
    Canvas handheld = drawBackground(s, Edition::Handheld);
    Image handheldImage = screenImage(handheld, CLEAR, false, hard);
    Image desktopImage = screenImage(drawBackground(s, Edition::Desktop), CLEAR, false, hard);
    if (s.layout == Settings::AUTO) {
        Image both = handheldImage;
        both.height *= 2;
        both.rgba.insert(both.rgba.end(), desktopImage.rgba.begin(), desktopImage.rgba.end());
        reduceColours(both, 256);
        size_t half = handheldImage.rgba.size();
        handheldImage.rgba.assign(both.rgba.begin(), both.rgba.begin() + static_cast<long>(half));
        desktopImage.rgba.assign(both.rgba.begin() + static_cast<long>(half), both.rgba.end());
    }
    ok &= saveForGame(s, "bg.png", handheldImage);
    std::error_code made;
    std::filesystem::create_directories(s.outDir + "/desktop", made);
    ok &= saveForGame(s, "desktop/bg.png", desktopImage);
    ok &= saveForGame(s, "x.png", screenImage(drawCross(), PAPER, true, 0.02f));
    ok &= saveForGame(s, "o.png", screenImage(drawNought(), PAPER, true, 0.02f));
    ok &= saveForGame(s, "pen.png", screenImage(drawPen(), CLEAR, false, hard));
    // Both editions are the same under the banners, so their soft edges are blended onto it.
    ok &= saveForGame(s, "win.png", screenImageOver(drawBanner(s, true), handheld, OVERLAY_X, OVERLAY_Y, 0.02f));
    ok &= saveForGame(s, "loose.png", screenImageOver(drawBanner(s, false), handheld, OVERLAY_X, OVERLAY_Y, 0.02f));
    // The window's icon, and the menus' in every size the desktop's icon theme asks for.
    ok &= writePng(s.outDir + "/icon.png", trueColourImage(drawIcon(64)), PngLayout::Rgba);
    std::filesystem::create_directories(s.outDir + "/desktop/icons", made);
    for (int size : {32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
        ok &= writePng(s.outDir + "/desktop/icons/" + name, trueColourImage(drawIcon(size)), PngLayout::Rgba);
    }
    return ok ? 0 : 1;
}

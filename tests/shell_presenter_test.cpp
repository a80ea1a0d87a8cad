// Tests of the frame presenter's arithmetic: which factor and offset a window or a screen gets, where a window point lands on the frame, and the scaled copy.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>

#include "board_geometry.h"
#include "layout.h"
#include "presenter.h"

namespace {

TEST(Presenter, TellsTheSdlThatScalesItselfByItsVersion)
{
    struct Case {
        Uint8 major, minor, patch;
        int scales;
    } cases[] = {
        {1, 2, 15, 0}, {1, 2, 49, 0}, {1, 2, 50, 1}, {1, 2, 64, 1}, {1, 2, 68, 1}, {1, 3, 0, 1}, {2, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SDL_version version = {c.major, c.minor, c.patch};
        EXPECT_EQ(c.scales, sdlScalesItself(version)) << int(c.major) << "." << int(c.minor) << "." << int(c.patch);
    }
}

TEST(Presenter, ReadsTheFactorSettingOrKeepsTheFallback)
{
    struct Case {
        const char* setting;
        int fallback;
        int factor;
    } cases[] = {
        {nullptr, 2, 2}, {"", 2, 2},  {"1", 2, 1},  {"3", 2, 3},  {"8", 2, 8},  {"9", 2, 2},   {"0", 2, 2},
        {"12", 2, 2},    {"-1", 2, 2}, {"x", 2, 2}, {"2x", 2, 2}, {nullptr, 3, 3}, {"9", 4, 4}, {"1", 4, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.factor, chosenFactor(c.setting, c.fallback))
            << (c.setting ? c.setting : "(none)") << ", fallback " << c.fallback;
}

TEST(Presenter, ChoosesTheFactorFromTheDisplaysDpi)
{
    struct Case {
        int dpi;
        int factor;
    } cases[] = {
        // Windows' scalings: 100 %, 125 %, 150 %, 175 %, 200 %, 300 %.
        {96, 2}, {120, 2}, {144, 3}, {168, 3}, {192, 4}, {288, 6},
        // Between the steps, below the first, past the largest; unknown.
        {143, 2}, {191, 3}, {72, 1}, {47, 1}, {1, 1}, {384, 8}, {480, 8}, {100000, 8}, {0, 2}, {-96, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.factor, factorForDpi(c.dpi)) << c.dpi << " DPI";
}

// A screen smaller than the frame shows its top-left part, never a corner
// left of or above the screen.
TEST(Presenter, FillsTheScreenWithTheLargestWholeFactorCentred)
{
    struct Case {
        int width, height;
        int factor, x, y;
    } cases[] = {
        {320, 240, 1, 0, 0},     {640, 480, 2, 0, 0},      {1024, 768, 3, 32, 24},  {1280, 1024, 4, 0, 32},
        {1366, 768, 3, 203, 24}, {1920, 1080, 4, 320, 60}, {2560, 1440, 6, 320, 0}, {3840, 2160, 9, 480, 0},
        {800, 600, 2, 80, 60},   {300, 200, 1, 0, 0},      {320, 200, 1, 0, 0},     {400, 239, 1, 40, 0},
    };
    for (const Case& c : cases) {
        Placement placement = screenPlacement(c.width, c.height);
        EXPECT_EQ(c.factor, placement.factor) << c.width << "x" << c.height;
        EXPECT_EQ(c.x, placement.x) << c.width << "x" << c.height;
        EXPECT_EQ(c.y, placement.y) << c.width << "x" << c.height;
    }
    Placement window = windowPlacement(3);
    EXPECT_EQ(3, window.factor);
    EXPECT_EQ(0, window.x);
    EXPECT_EQ(0, window.y);
}

TEST(Presenter, TakesAWindowPointToItsFramePoint)
{
    struct Case {
        Placement placement;
        int x, y;
        int frameX, frameY;
    } cases[] = {
        {{2, 0, 0}, 0, 0, 0, 0},
        {{2, 0, 0}, 1, 1, 0, 0},
        {{2, 0, 0}, 2, 3, 1, 1},
        {{2, 0, 0}, 639, 479, 319, 239},
        {{2, 0, 0}, 640, 10, -1, -1},
        {{3, 32, 24}, 31, 100, -1, -1},
        {{3, 32, 24}, 100, 23, -1, -1},
        {{3, 32, 24}, 32, 24, 0, 0},
        {{3, 32, 24}, 34, 26, 0, 0},
        {{3, 32, 24}, 35, 27, 1, 1},
        {{3, 32, 24}, 991, 743, 319, 239},
        {{3, 32, 24}, 992, 743, -1, -1},
        {{3, 32, 24}, 991, 744, -1, -1},
        {{4, 320, 60}, 319, 500, -1, -1},
        {{4, 320, 60}, 320 + 4 * 95, 60 + 4 * 95 + 3, 95, 95},
        {{1, 0, 0}, 319, 239, 319, 239},
    };
    for (const Case& c : cases) {
        int x = c.x;
        int y = c.y;
        framePoint(c.placement, x, y);
        EXPECT_EQ(c.frameX, x) << "factor " << c.placement.factor << " at " << c.placement.x << "," << c.placement.y
                               << ": point " << c.x << "," << c.y;
        EXPECT_EQ(c.frameY, y) << "factor " << c.placement.factor << " at " << c.placement.x << "," << c.placement.y
                               << ": point " << c.x << "," << c.y;
    }
}

// The middle of every cell, seen through each placement, is that cell; just
// outside the frame is no cell.
TEST(Presenter, FindsEachCellThroughTheOffsetAndFactor)
{
    const Placement placements[] = {{1, 0, 0}, {2, 0, 0}, {3, 32, 24}, {4, 320, 60}, {2, 80, 60}};
    for (const Placement& placement : placements) {
        for (int column = 0; column < BOARD_SIZE; column++) {
            for (int row = 0; row < BOARD_SIZE; row++) {
                int x = placement.x + (CELL_ORIGIN + CELL_PITCH * column + MARK_SIZE / 2) * placement.factor;
                int y = placement.y + (CELL_ORIGIN + CELL_PITCH * row + MARK_SIZE / 2) * placement.factor;
                framePoint(placement, x, y);
                EXPECT_EQ(column * BOARD_SIZE + row, cellAtPoint(x, y))
                    << "factor " << placement.factor << ", cell " << column << "," << row;
            }
        }
        int x = placement.x - 1;
        int y = placement.y + CELL_ORIGIN * placement.factor;
        framePoint(placement, x, y);
        EXPECT_EQ(NO_CELL, cellAtPoint(x, y)) << "factor " << placement.factor;
    }
}

Uint32 sourcePixel(int x, int y)
{
    return static_cast<Uint32>(x * 1000 + y + 1);
}

// Every window pixel is its frame pixel, and the border is left as it was.
void expectScaled(int bits, const Placement& placement, int width, int height)
{
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, bits, 0, 0, 0, 0);
    SDL_Surface* window = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bits, 0, 0, 0, 0);
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, window);
    const int bytes = frame->format->BytesPerPixel;
    const Uint32 mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    // The low bytes of each value (the machines this runs on are little-endian).
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            Uint32 value = sourcePixel(x, y);
            memcpy(static_cast<Uint8*>(frame->pixels) + y * frame->pitch + x * bytes, &value, bytes);
        }
    }
    SDL_FillRect(window, nullptr, 0);
    scaleFrame(frame, window, placement);
    int wrong = 0;
    for (int y = 0; y < height && wrong < 5; y++) {
        for (int x = 0; x < width && wrong < 5; x++) {
            Uint32 got = 0;
            memcpy(&got, static_cast<Uint8*>(window->pixels) + y * window->pitch + x * bytes, bytes);
            int fx = x;
            int fy = y;
            framePoint(placement, fx, fy);
            Uint32 want = fx < 0 ? 0 : sourcePixel(fx, fy) & mask;
            if (got != want) {
                ADD_FAILURE() << bits << " bits, factor " << placement.factor << " at " << placement.x << ","
                              << placement.y << ": window pixel " << x << "," << y << " is " << got << ", not "
                              << want;
                wrong++;
            }
        }
    }
    SDL_FreeSurface(frame);
    SDL_FreeSurface(window);
}

TEST(Presenter, CopiesEachPixelIntoAWholeSquare)
{
    expectScaled(16, windowPlacement(2), 640, 480);
    expectScaled(32, windowPlacement(2), 640, 480);
    expectScaled(32, screenPlacement(1024, 768), 1024, 768);
    expectScaled(16, screenPlacement(1024, 768), 1024, 768);
    expectScaled(24, screenPlacement(800, 600), 800, 600);
    expectScaled(32, windowPlacement(1), 320, 240);
    // Windows smaller than the scaled frame: cut at the right and the bottom,
    // in the middle of a pixel's square too, and nothing written outside.
    expectScaled(16, screenPlacement(300, 200), 300, 200);
    expectScaled(32, screenPlacement(300, 200), 300, 200);
    expectScaled(24, screenPlacement(319, 1), 319, 1);
    expectScaled(32, windowPlacement(2), 635, 477);
    expectScaled(16, windowPlacement(3), 959, 700);
}

// The flip waits for the display when it comes no faster than a display
// shows frames; faster, and the presenter must wait instead.
TEST(Presenter, PacesWhereTheFlipsOutrunAnyDisplay)
{
    struct Case {
        int flips;
        Uint32 milliseconds;
        int outrun;
    } cases[] = {
        {30, 500, 0}, {37, 500, 0}, {38, 500, 1}, {60, 1000, 0}, {75, 1000, 0}, {76, 1000, 1},
        {144, 1000, 1}, {600, 1000, 1}, {5000, 500, 1}, {1, 0, 0}, {0, 500, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.outrun, flipsOutrunDisplay(c.flips, c.milliseconds))
            << c.flips << " flips in " << c.milliseconds << " ms";
}

} // namespace

// Tests of the frame, the idle step and the loop, drawn into a 320 x 240 x 16 screen under SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame.h"
#include "game_state.h"
#include "layout.h"
#include "loop.h"
#include "pad.h"
#include "shell_events.h"
#include "sound.h"
#include "startup.h"

// SDL and its drivers keep allocations until the process ends, and so does the
// game; leak reports from the sanitized build would only name SDL.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

// Fixture pictures: solid squares of distinct colours. The marks are smaller
// than their 50 x 50 rectangles, which shows that rectangles do not scale.
constexpr int MARK_PICTURE_SIZE = 30;
constexpr int CURSOR_W = 12;
constexpr int CURSOR_H = 10;

// Top-left corners on the screen.
int cellX(int column)
{
    return CELL_ORIGIN + CELL_PITCH * column;
}
int cellY(int row)
{
    return CELL_ORIGIN + CELL_PITCH * row;
}
int squareX(int k)
{
    return VOLUME_BAR_X + VOLUME_SQUARE_PITCH * k;
}

// Every flip the shell makes passes through here (the test is linked with
// --wrap=SDL_Flip), so a test can count frames; a loop that never ends stops
// the test instead of spinning until the timeout.
int flipCount = 0;

} // namespace

extern "C" int __real_SDL_Flip(SDL_Surface* screen);

extern "C" int __wrap_SDL_Flip(SDL_Surface* screen)
{
    if (++flipCount > 100000) {
        std::fprintf(stderr, "the loop never ended\n");
        std::abort();
    }
    return __real_SDL_Flip(screen);
}

namespace {

class FrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen = openScreen();
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        ASSERT_EQ(screen->format->BitsPerPixel, 16);
        background = picture(SCREEN_WIDTH, SCREEN_HEIGHT, 40, 40, 40);
        cursor = picture(CURSOR_W, CURSOR_H, 255, 255, 0);
        cross = picture(MARK_PICTURE_SIZE, MARK_PICTURE_SIZE, 255, 0, 0);
        nought = picture(MARK_PICTURE_SIZE, MARK_PICTURE_SIZE, 0, 0, 255);
        win = picture(OVERLAY_WIDTH, OVERLAY_HEIGHT, 0, 255, 0);
        lose = picture(OVERLAY_WIDTH, OVERLAY_HEIGHT, 255, 0, 255);

        // The fixture's pictures in place of the files, then a fresh game as
        // start-up sets it up.
        state = {};
        state.screen = screen;
        state.backgroundImage = background;
        state.cursorImage = cursor;
        state.playerImage = cross;
        state.computerImage = nought;
        state.winImage = win;
        state.loseImage = lose;
        startFreshGame(state);
    }

    void TearDown() override
    {
        for (SDL_Surface* image : {background, cursor, cross, nought, win, lose})
            SDL_FreeSurface(image);
        SDL_Quit();
    }

    SDL_Surface* picture(int w, int h, Uint8 r, Uint8 g, Uint8 b)
    {
        SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, r, g, b));
        return image;
    }

    Uint16 pixel(int x, int y)
    {
        SDL_LockSurface(screen);
        Uint16 value = static_cast<Uint16*>(screen->pixels)[y * screen->pitch / 2 + x];
        SDL_UnlockSurface(screen);
        return value;
    }

    Uint16 colourOf(SDL_Surface* image)
    {
        SDL_LockSurface(image);
        Uint16 value = *static_cast<Uint16*>(image->pixels);
        SDL_UnlockSurface(image);
        return value;
    }

    std::vector<Uint16> screenPixels()
    {
        SDL_LockSurface(screen);
        std::vector<Uint16> pixels;
        for (int y = 0; y < screen->h; y++) {
            const Uint16* line = static_cast<const Uint16*>(screen->pixels) + y * screen->pitch / 2;
            pixels.insert(pixels.end(), line, line + screen->w);
        }
        SDL_UnlockSurface(screen);
        return pixels;
    }

    // Fills the screen with a colour no picture has, so nothing passes by luck.
    void dirtyScreen() { SDL_FillRect(screen, nullptr, 0xFFFF); }

    SDL_Surface* screen = nullptr;
    SDL_Surface* background = nullptr;
    SDL_Surface* cursor = nullptr;
    SDL_Surface* cross = nullptr;
    SDL_Surface* nought = nullptr;
    SDL_Surface* win = nullptr;
    SDL_Surface* lose = nullptr;
    GameState state;
};

void press(GameState& state, int button)
{
    handleEvent(state, joyEvent(SDL_JOYBUTTONDOWN, button));
    handleEvent(state, joyEvent(SDL_JOYBUTTONUP, button));
}

// ---- the frame ----

TEST_F(FrameTest, EachMarkIsDrawnAtItsCellUnscaled)
{
    for (int index = 0; index < 9; index++) {
        for (int mark : {MARK_PLAYER, MARK_COMPUTER}) {
            SCOPED_TRACE(testing::Message() << "cell " << index << " mark " << mark);
            clearBoard(state.board, MARK_EMPTY);
            state.board[index] = mark;
            state.cursorCol = 2;
            state.cursorRow = 2;
            dirtyScreen();
            drawFrame(state);
            Uint16 markColour = colourOf(mark == MARK_PLAYER ? cross : nought);
            for (int other = 0; other < 9; other++) {
                int x = cellX(other / 3);
                int y = cellY(other % 3);
                Uint16 expected = other == index ? markColour : colourOf(background);
                EXPECT_EQ(pixel(x, y), expected) << "top-left of cell " << other;
                EXPECT_EQ(pixel(x + MARK_PICTURE_SIZE - 1, y + MARK_PICTURE_SIZE - 1), expected) << "cell " << other;
                EXPECT_EQ(pixel(x + MARK_PICTURE_SIZE, y + MARK_PICTURE_SIZE), colourOf(background)) << "cell " << other;
            }
        }
    }
}

TEST_F(FrameTest, CursorIsDrawnFiftyRightAndFortyBelowItsCell)
{
    // Where the pen has always been drawn, in plain figures: the layout's
    // names must keep to them.
    const struct {
        int col;
        int row;
        int x;
        int y;
    } cases[] = {{0, 0, 70, 60}, {2, 2, 210, 200}, {1, 2, 140, 200}, {2, 0, 210, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor at " << c.col << "," << c.row);
        state.cursorCol = c.col;
        state.cursorRow = c.row;
        state.gameOver = 1;
        dirtyScreen();
        drawFrame(state);
        EXPECT_EQ(state.gameOver, 0);
        EXPECT_EQ(pixel(c.x, c.y), colourOf(cursor));
        EXPECT_EQ(pixel(c.x + CURSOR_W - 1, c.y + CURSOR_H - 1), colourOf(cursor));
        EXPECT_EQ(pixel(c.x - 1, c.y - 1), colourOf(background));
        EXPECT_EQ(pixel(c.x + CURSOR_W, c.y + CURSOR_H), colourOf(background));
        EXPECT_EQ(pixel(PEN_X, PEN_Y), c.x == 70 && c.y == 60 ? colourOf(cursor) : colourOf(background));
    }
}

TEST_F(FrameTest, ALineShowsItsOverlayInsteadOfTheCursorAndTheComputersLineComesFirst)
{
    const std::vector<int> playerColumn = {1, 1, 1, 0, 2, 0, 0, 2, 0};
    const std::vector<int> computerRow = {2, 1, 0, 2, 1, 0, 2, 0, 1};
    const std::vector<int> both = {1, 1, 1, 0, 0, 0, 2, 2, 2};
    const struct {
        const char* name;
        std::vector<int> board;
        SDL_Surface* overlay;
    } cases[] = {{"player's line", playerColumn, win}, {"computer's line", computerRow, lose}, {"both lines", both, lose}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 9; i++)
            state.board[i] = c.board[i];
        state.cursorCol = 2;
        state.cursorRow = 2;
        state.gameOver = 0;
        dirtyScreen();
        drawFrame(state);
        EXPECT_EQ(state.gameOver, 1);
        const int right = OVERLAY_X + OVERLAY_WIDTH;
        const int bottom = OVERLAY_Y + OVERLAY_HEIGHT;
        EXPECT_EQ(pixel(OVERLAY_X, OVERLAY_Y), colourOf(c.overlay));
        EXPECT_EQ(pixel(right - 1, bottom - 1), colourOf(c.overlay));
        EXPECT_EQ(pixel(OVERLAY_X - 1, OVERLAY_Y), colourOf(background));
        EXPECT_EQ(pixel(right, bottom), colourOf(background));
        EXPECT_EQ(pixel(PEN_X + 2 * CELL_PITCH, PEN_Y + 2 * CELL_PITCH), colourOf(background)) << "the cursor is hidden";
        // Marks outside the overlay are still drawn beneath it.
        EXPECT_EQ(pixel(cellX(0), cellY(0)), c.board[0] == MARK_PLAYER ? colourOf(cross) : colourOf(nought));
    }
}

TEST_F(FrameTest, VolumeBarIsOneRawSquarePerLevel)
{
    for (int level : {0, 1, 5, 10}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        state.volumeLevel = level;
        dirtyScreen();
        drawFrame(state);
        for (int k = 0; k < level; k++) {
            // The raw pixel value, not a colour mapped through the screen's format.
            const int x = squareX(k);
            const int last = VOLUME_SQUARE_SIZE - 1;
            EXPECT_EQ(pixel(x, VOLUME_BAR_Y), VOLUME_BAR_PIXEL) << "square " << k;
            EXPECT_EQ(pixel(x + last, VOLUME_BAR_Y + last), VOLUME_BAR_PIXEL) << "square " << k;
            EXPECT_EQ(pixel(x + last + 1, VOLUME_BAR_Y + 2), colourOf(background)) << "gap after square " << k;
            EXPECT_EQ(pixel(x, VOLUME_BAR_Y - 1), colourOf(background)) << "above square " << k;
            EXPECT_EQ(pixel(x, VOLUME_BAR_Y + last + 1), colourOf(background)) << "below square " << k;
        }
        EXPECT_EQ(pixel(squareX(level), VOLUME_BAR_Y), colourOf(background)) << "no square past the level";
        EXPECT_EQ(pixel(VOLUME_BAR_X - 1, VOLUME_BAR_Y), colourOf(background));
    }
}

// ---- start-up ----

// The game's own pictures from data/, as start-up loads them.
class StartGameTest : public FrameTest {
protected:
    void TearDown() override
    {
        for (SDL_Surface* image : {state.backgroundImage, state.cursorImage, state.playerImage, state.computerImage,
                                   state.winImage, state.loseImage})
            if (image != background && image != cursor && image != cross && image != nought && image != win &&
                image != lose)
                SDL_FreeSurface(image);
        FrameTest::TearDown();
    }
};

TEST_F(StartGameTest, StartGameLoadsThePicturesAndShowsTheFirstScreenOfAFreshGame)
{
    // Whatever a finished game left behind, start-up begins afresh.
    state.board[4] = MARK_PLAYER;
    state.cursorCol = 2;
    state.heldButton = BUTTON_A;
    state.replyPending = 1;
    state.gameOver = 1;
    state.volumeLevel = 9;
    state.quitRequested = 1;
    dirtyScreen();
    flipCount = 0;
    ASSERT_EQ(startGame(state, NOUGHTS_DATA_DIR), 1);

    EXPECT_EQ(flipCount, 1) << "the first screen is flipped once";
    for (SDL_Surface* image : {state.backgroundImage, state.cursorImage, state.playerImage, state.computerImage,
                               state.winImage, state.loseImage}) {
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image, background) << "every picture comes from the folder";
    }
    EXPECT_EQ(std::vector<int>(state.board, state.board + 9), std::vector<int>(9, MARK_EMPTY));
    EXPECT_EQ(state.cursorCol, 0);
    EXPECT_EQ(state.cursorRow, 0);
    EXPECT_EQ(state.heldButton, NO_BUTTON);
    EXPECT_EQ(state.replyPending, 0);
    EXPECT_EQ(state.gameOver, 0);
    EXPECT_EQ(state.volumeLevel, 5);
    EXPECT_EQ(state.quitRequested, 0);
    // The background's and the pen's rectangles take their pictures' sizes;
    // the banners' is fixed whatever the pictures.
    EXPECT_EQ(state.backgroundRect.x, 0);
    EXPECT_EQ(state.backgroundRect.w, state.backgroundImage->w);
    EXPECT_EQ(state.backgroundRect.h, state.backgroundImage->h);
    EXPECT_EQ(state.cursorRect.x, PEN_X);
    EXPECT_EQ(state.cursorRect.y, PEN_Y);
    EXPECT_EQ(state.cursorRect.w, state.cursorImage->w);
    EXPECT_EQ(state.cursorRect.h, state.cursorImage->h);
    EXPECT_EQ(state.overlayRect.x, OVERLAY_X);
    EXPECT_EQ(state.overlayRect.y, OVERLAY_Y);
    EXPECT_EQ(state.overlayRect.w, OVERLAY_WIDTH);
    EXPECT_EQ(state.overlayRect.h, OVERLAY_HEIGHT);

    // The first screen: the background and the pen, and no volume bar yet.
    SDL_Surface* expected = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, screen->format->Rmask,
                                                 screen->format->Gmask, screen->format->Bmask, 0);
    SDL_Rect atPen = {PEN_X, PEN_Y, 0, 0};
    SDL_BlitSurface(state.backgroundImage, nullptr, expected, nullptr);
    SDL_BlitSurface(state.cursorImage, nullptr, expected, &atPen);
    int differing = 0;
    SDL_LockSurface(expected);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            differing += pixel(x, y) != static_cast<Uint16*>(expected->pixels)[y * expected->pitch / 2 + x];
    SDL_UnlockSurface(expected);
    SDL_FreeSurface(expected);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(pixel(VOLUME_BAR_X, VOLUME_BAR_Y), VOLUME_BAR_PIXEL);
}

TEST_F(StartGameTest, AMissingPictureIsNamedInLoadOrderAndStopsTheLoading)
{
    char folder[] = "/tmp/noughts-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string data = NOUGHTS_DATA_DIR;
    // loose, win and bg are there; pen, the fourth in load order, is not.
    for (const char* name : {"loose.png", "win.png", "bg.png", "x.png", "o.png"})
        ASSERT_EQ(symlink((data + "/" + name).c_str(), (std::string(folder) + "/" + name).c_str()), 0);
    state.cursorImage = nullptr;
    state.playerImage = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadPictures(state, folder), 0);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.rfind(std::string("Could not load ") + folder + "/pen.png: ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
    EXPECT_EQ(state.cursorImage, nullptr);
    EXPECT_EQ(state.playerImage, nullptr) << "the pictures after the missing one are not loaded";
    EXPECT_EQ(std::system((std::string("rm -rf ") + folder).c_str()), 0);
}

// ---- the idle step ----

TEST_F(FrameTest, IdleStepClampsTheVolumeAndHandsItToTheMixer)
{
    const struct {
        const char* name;
        int levelBefore;
        std::vector<int> presses;
        int levelAfter;
    } cases[] = {
        {"start-up level", 5, {}, 5},
        {"13 - 1 in one batch is clamped to 10, not 9", 10, {16, 16, 16, 17}, 10},
        {"up from the top", 10, {16}, 10},
        {"-2 + 1 in one batch is clamped to 0", 0, {17, 17, 16}, 0},
        {"down from silence", 0, {17}, 0},
        {"up from silence", 0, {16}, 1},
        {"five presses from the start reach the top", 5, {16, 16, 16, 16, 16}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.volumeLevel = c.levelBefore;
        for (int button : c.presses)
            press(state, button);
        EXPECT_EQ(runIdleStep(state), 1);
        EXPECT_EQ(state.volumeLevel, c.levelAfter);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.levelAfter * 12);
        EXPECT_EQ(pixel(squareX(c.levelAfter - 1), VOLUME_BAR_Y), c.levelAfter > 0 ? VOLUME_BAR_PIXEL : colourOf(background));
    }
    for (int level = 0; level <= 10; level++) {
        state.volumeLevel = level;
        runIdleStep(state);
        EXPECT_EQ(Mix_VolumeMusic(-1), level * 12) << "level " << level;
    }
}

TEST_F(FrameTest, IdleStepPlacesTheReplyAndDrawsItWithThePlayersMark)
{
    press(state, BUTTON_A);
    ASSERT_EQ(state.replyPending, 1);
    dirtyScreen();
    EXPECT_EQ(runIdleStep(state), 1);
    EXPECT_EQ(state.replyPending, 0);
    EXPECT_EQ(state.board[0], MARK_PLAYER);
    EXPECT_EQ(state.board[1], MARK_COMPUTER);
    EXPECT_EQ(pixel(cellX(0), cellY(0)), colourOf(cross));
    EXPECT_EQ(pixel(cellX(0), cellY(1)), colourOf(nought));
    EXPECT_EQ(pixel(PEN_X, PEN_Y), colourOf(cursor));
}

TEST_F(FrameTest, SelectCancelsAPendingReply)
{
    press(state, BUTTON_A);
    press(state, BUTTON_SELECT);
    dirtyScreen();
    runIdleStep(state);
    EXPECT_EQ(std::vector<int>(state.board, state.board + 9), std::vector<int>(9, MARK_EMPTY));
    EXPECT_EQ(state.replyPending, 0);
    EXPECT_EQ(pixel(cellX(0), cellY(0)), colourOf(background));
    EXPECT_EQ(pixel(cellX(0), cellY(1)), colourOf(background));
    runIdleStep(state);
    EXPECT_EQ(std::vector<int>(state.board, state.board + 9), std::vector<int>(9, MARK_EMPTY));
}

TEST_F(FrameTest, PlacingWorksAgainOnlyFromTheFrameAfterANewGame)
{
    // Player 0, 2, 4, 6 against the computer's 1, 3, 5: the anti-diagonal wins.
    const int moves[][2] = {{0, 0}, {0, 2}, {1, 1}, {2, 0}};
    for (const auto& move : moves) {
        state.cursorCol = move[0];
        state.cursorRow = move[1];
        press(state, BUTTON_A);
        runIdleStep(state);
    }
    ASSERT_EQ(std::vector<int>(state.board, state.board + 9), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 0, 0}));
    ASSERT_EQ(state.gameOver, 1);
    EXPECT_EQ(pixel(OVERLAY_X, OVERLAY_Y), colourOf(win));
    EXPECT_EQ(state.replyPending, 1) << "the winner's reply stays owed";

    state.cursorCol = 2;
    state.cursorRow = 2;
    press(state, BUTTON_A);
    EXPECT_EQ(state.board[8], MARK_EMPTY) << "no marks while the overlay shows";

    press(state, BUTTON_SELECT);
    press(state, BUTTON_A);
    EXPECT_EQ(state.board[8], MARK_EMPTY) << "gameOver is still the last frame's";

    runIdleStep(state);
    EXPECT_EQ(state.gameOver, 0);
    press(state, BUTTON_A);
    EXPECT_EQ(state.board[8], MARK_PLAYER);
}

TEST_F(FrameTest, IdleStepEndsTheLoopOnceAQuitIsRequested)
{
    state.quitRequested = 1;
    state.cursorCol = 1;
    dirtyScreen();
    EXPECT_EQ(runIdleStep(state), 0);
    EXPECT_EQ(pixel(PEN_X + CELL_PITCH, PEN_Y), colourOf(cursor)) << "the last frame is still drawn";
}

// ---- the loop ----

class LoopTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Whatever the driver queued at start-up is not part of the test.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    // Runs the loop over a batch of events; the number of frames it drew.
    int runCountingFrames(std::vector<SDL_Event> events)
    {
        for (SDL_Event& event : events)
            EXPECT_EQ(SDL_PushEvent(&event), 0);
        flipCount = 0;
        runLoop(state);
        return flipCount;
    }
};

TEST_F(LoopTest, QuitWhileADirectionIsHeldMovesOnceMoreThenDrawsOneFrame)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    EXPECT_EQ(runCountingFrames({joyEvent(SDL_JOYBUTTONDOWN, BUTTON_RIGHT), quit}), 1);
    EXPECT_EQ(state.quitRequested, 1);
    EXPECT_EQ(state.cursorCol, 2);
    EXPECT_EQ(pixel(PEN_X + 2 * CELL_PITCH, PEN_Y), colourOf(cursor));
}

TEST_F(LoopTest, ABatchOfEventsIsHandledBeforeItsOneFrame)
{
    EXPECT_EQ(runCountingFrames({joyEvent(SDL_JOYBUTTONDOWN, BUTTON_RIGHT), joyEvent(SDL_JOYBUTTONUP, BUTTON_RIGHT),
                                 joyEvent(SDL_JOYBUTTONDOWN, BUTTON_START)}),
              1);
    EXPECT_EQ(state.cursorCol, 1) << "a press and release in one batch move once";
    EXPECT_EQ(state.heldButton, BUTTON_START);
    EXPECT_EQ(pixel(PEN_X + CELL_PITCH, PEN_Y), colourOf(cursor));
    EXPECT_EQ(pixel(PEN_X, PEN_Y), colourOf(background));
}

// What the browser's loop relies on when it waits for the next event: once a
// step has handled its events, a step that takes none from the queue changes
// neither the game nor a pixel of its frame, whatever the events were.
TEST_F(LoopTest, AStepWithoutEventsChangesNothing)
{
    struct Case {
        const char* name;
        std::vector<int> board; // before the events; empty: a fresh game
        std::vector<SDL_Event> events;
        bool standardPad;
    };
    // X in the top row's first two cells, O under them.
    const std::vector<int> twoInARow = {1, 2, 0, 1, 2, 0, 0, 0, 0};
    // A press and its release of one of the handheld's buttons.
    auto tap = [](int button) {
        return std::vector<SDL_Event>{joyEvent(SDL_JOYBUTTONDOWN, button), joyEvent(SDL_JOYBUTTONUP, button)};
    };
    auto then = [](std::vector<SDL_Event> first, const std::vector<SDL_Event>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const Case cases[] = {
        {"nothing at all", {}, {}, false},
        {"a step right", {}, tap(BUTTON_RIGHT), false},
        {"a direction held through a mouse move", {},
         {joyEvent(SDL_JOYBUTTONDOWN, BUTTON_DOWN), typedEvent(SDL_MOUSEMOTION)}, false},
        {"a mark and the reply it is owed", {}, tap(BUTTON_A), false},
        {"the volume up", {}, tap(BUTTON_VOLUME_UP), false},
        {"a win, its reply owed for ever", twoInARow, then(then(tap(BUTTON_RIGHT), tap(BUTTON_RIGHT)), tap(BUTTON_A)),
         false},
        {"a new game over a win", {1, 2, 1, 2, 1, 2, 1, 0, 0}, {joyEvent(SDL_JOYBUTTONDOWN, BUTTON_SELECT)}, false},
#ifdef NOUGHTS_DESKTOP_INPUT
        // The stick's two axes settle into one diagonal when the queue runs empty.
        {"a diagonal of the standard pad's stick", {},
         {axisEvent(STANDARD_LEFT_X, 30000), axisEvent(STANDARD_LEFT_Y, 30000)}, true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.standardPad)
            setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
        LoopInput input;
        startLoopInput(input, buildPointerRule());
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        for (size_t i = 0; i < c.board.size(); i++)
            state.board[i] = c.board[i];
        for (SDL_Event event : c.events)
            ASSERT_EQ(SDL_PushEvent(&event), 0);

        EXPECT_GE(handleWaitingEvents(state, input), static_cast<int>(c.events.size()));
        ASSERT_EQ(runIdleStep(state), 1);
        const std::vector<int> board(state.board, state.board + 9);
        const std::vector<int> rest = {state.cursorCol, state.cursorRow, state.heldButton, state.replyPending,
                                       state.gameOver, state.volumeLevel, state.quitRequested};
        const std::vector<Uint16> frame = screenPixels();

        for (int again = 0; again < 3; again++) {
            EXPECT_EQ(handleWaitingEvents(state, input), 0) << "a step after the events found more";
            ASSERT_EQ(runIdleStep(state), 1);
        }
        EXPECT_EQ(std::vector<int>(state.board, state.board + 9), board);
        EXPECT_EQ((std::vector<int>{state.cursorCol, state.cursorRow, state.heldButton, state.replyPending,
                                    state.gameOver, state.volumeLevel, state.quitRequested}),
                  rest)
            << "pen, held button, owed reply, game over, volume, quit";
        EXPECT_TRUE(screenPixels() == frame) << "the frame changed without an event";
    }
}

#ifdef NOUGHTS_DESKTOP_INPUT
// Also with sdl12-compat's standard gamepad layout asked for, as tools/play.sh
// does: a key's pad button is the handheld's number, never the layout's.
TEST_F(LoopTest, DesktopKeysAreMappedBeforeTheDispatch)
{
    for (int standardLayout = 0; standardLayout < 2; standardLayout++) {
        SCOPED_TRACE(standardLayout ? "standard gamepad layout" : "the pad's own numbers");
        if (standardLayout) {
            // A fresh game for the second round.
            TearDown();
            SetUp();
            setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
        }
        // Keypad 3 is down-right, Return places, Escape quits; "a" repeats
        // nothing because the release of keypad 3 ended its hold.
        EXPECT_EQ(runCountingFrames({keyEvent(SDL_KEYDOWN, SDLK_KP3), keyEvent(SDL_KEYUP, SDLK_KP3),
                                     keyEvent(SDL_KEYDOWN, SDLK_a), keyEvent(SDL_KEYDOWN, SDLK_RETURN),
                                     keyEvent(SDL_KEYUP, SDLK_RETURN), keyEvent(SDL_KEYDOWN, SDLK_EQUALS),
                                     keyEvent(SDL_KEYUP, SDLK_EQUALS), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)}),
                  1);
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        EXPECT_EQ(state.cursorCol, 1);
        EXPECT_EQ(state.cursorRow, 1);
        EXPECT_EQ(state.board[4], MARK_PLAYER);
        EXPECT_EQ(state.board[0], MARK_COMPUTER) << "the reply came in the same idle step";
        EXPECT_EQ(state.volumeLevel, 6);
        EXPECT_EQ(state.quitRequested, 1);
    }
}

// sdl12-compat's standard gamepad layout, as tools/play.sh asks for it: the
// d-pad moves, stick movement in its dead zone and the right stick are
// swallowed, A places, a diagonal push arriving as two axis events is one
// step taken before the next button, and Start quits.
TEST_F(LoopTest, TheGamepadIsTranslatedBeforeTheDispatch)
{
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
    EXPECT_EQ(runCountingFrames({joyEvent(SDL_JOYBUTTONDOWN, STANDARD_DPAD_RIGHT), axisEvent(STANDARD_LEFT_X, 4000),
                                 axisEvent(STANDARD_LEFT_Y, -9000), axisEvent(2, 20000),
                                 joyEvent(SDL_JOYBUTTONDOWN, STANDARD_A), joyEvent(SDL_JOYBUTTONUP, STANDARD_A),
                                 joyEvent(SDL_JOYBUTTONUP, STANDARD_DPAD_RIGHT), axisEvent(STANDARD_LEFT_X, 30000),
                                 axisEvent(STANDARD_LEFT_Y, 30000), joyEvent(SDL_JOYBUTTONDOWN, STANDARD_START)}),
              1);
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    EXPECT_EQ(state.board[3], MARK_PLAYER) << "A placed after one step right";
    EXPECT_EQ(state.board[0], MARK_COMPUTER);
    EXPECT_EQ(state.cursorCol, 2);
    EXPECT_EQ(state.cursorRow, 1) << "one diagonal step";
    EXPECT_EQ(state.heldButton, BUTTON_START);
    EXPECT_EQ(state.quitRequested, 1);
}

#else
// On the handheld nothing stands between the queue and the dispatch: a key
// is a keyboard event and an axis event repeats the held button.
TEST_F(LoopTest, EventsReachTheDispatchAsTheyAre)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    EXPECT_EQ(runCountingFrames({joyEvent(SDL_JOYBUTTONDOWN, BUTTON_DOWN), axisEvent(0, 30000),
                                 keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), quit}),
              1);
    EXPECT_EQ(state.cursorRow, 2) << "the axis event repeated the held down, and so did Escape";
    EXPECT_EQ(state.quitRequested, 1);
}
#endif

} // namespace

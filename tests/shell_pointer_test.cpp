// Tests of the pointer: the cell under a screen point, the desktop's click and the console's tap through the real dispatch, the wheel, and the full-screen keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board_geometry.h"
#include "game_state.h"
#include "layout.h"
#include "loop.h"
#include "pad.h"
#include "pointer.h"
#include "shell_events.h"
#include "startup.h"

namespace {

// ---- the cell under a point ----

struct PointCase {
    int x;
    int y;
    // The board index, or -1 for a point that belongs to no cell.
    int cell;
};

// Most points lie on either side of an edge. For 149, 150 the column is (149 - 10) / 70 = 1 and
// the row (150 - 10) / 70 = 2, so the cell is 5. Points left of or above the board matter because
// integer division rounds toward zero: (9 - 10) / 70 is 0, which would pass for the first column
// if the sign were not checked.
TEST(CellAtPoint, EdgesOfTheBoardAndOfEachCell)
{
    // Cells are column * 3 + row; each owns the 70 x 70 square from
    // 10 + 70 * column, 10 + 70 * row.
    const PointCase cases[] = {
        {10, 10, 0},    {9, 10, -1},    {10, 9, -1},   {9, 9, -1},    {79, 79, 0},   {80, 79, 3},
        {79, 80, 1},    {80, 80, 4},    {149, 149, 4}, {150, 149, 7}, {149, 150, 5}, {150, 150, 8},
        {219, 219, 8},  {220, 219, -1}, {219, 220, -1}, {220, 220, -1}, {219, 10, 6}, {10, 219, 2},
        {45, 115, 1},   {185, 45, 6},   {115, 185, 5}, // the marks' middles
        {0, 0, -1},     {-1, 45, -1},   {45, -1, -1},  {-70, -70, -1}, {-69, 45, -1}, // left and above
        {SIDE_PANEL_X, 45, -1}, {300, 100, -1}, {45, 230, -1}, {319, 239, -1}, {1000, 45, -1},
        {45, 70000, -1},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.x << "," << c.y);
        EXPECT_EQ(cellAtPoint(c.x, c.y), c.cell);
    }
}

// Ties the drawing layout to the hit squares: should the marks be moved or enlarged in the layout,
// this shows whether a click on a visible mark still finds its cell.
TEST(CellAtPoint, EveryPixelOfAMarkIsInItsCell)
{
    for (int column = 0; column < 3; column++) {
        for (int row = 0; row < 3; row++) {
            int left = CELL_ORIGIN + CELL_PITCH * column;
            int top = CELL_ORIGIN + CELL_PITCH * row;
            for (int y = top; y < top + MARK_SIZE; y++) {
                for (int x = left; x < left + MARK_SIZE; x++) {
                    // ASSERT stops at the first wrong pixel, where EXPECT could report thousands.
                    ASSERT_EQ(cellAtPoint(x, y), column * 3 + row) << "point " << x << "," << y;
                }
            }
        }
    }
}

// ---- clicks and taps through the loop's input layers and the dispatch ----

SDL_Event mouseButton(Uint8 type, int button, int x, int y)
{
    SDL_Event event = {};
    event.button.type = type;
    event.button.which = 0;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // SDL 1.2 keeps button positions in unsigned 16-bit fields, so these events can't carry a
    // negative point.
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    return event;
}

// Screen point in the middle of cell (column, row)'s mark.
int middle(int line)
{
    // Serves columns and rows alike, because both axes use the same origin and pitch.
    return CELL_ORIGIN + CELL_PITCH * line + MARK_SIZE / 2;
}

// A game as start-up leaves it, with the input layers the loop keeps.
struct Game {
    GameState state;
    // Kept beside the state for the whole game, so that a release can be matched with a press from
    // an earlier event, even one sent by an earlier feed call.
    LoopInput input;
};

// The rule is POINTER_CLICK or POINTER_TAP and decides what a press and release on a cell mean: a
// click places at once, while a tap on another cell only moves the pen there.
Game freshGame(int rule)
{
    static SDL_Surface* const picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    Game game;
    game.state = {};
    game.state.backgroundImage = game.state.cursorImage = game.state.playerImage = picture;
    game.state.computerImage = game.state.winImage = game.state.loseImage = picture;
    startFreshGame(game.state);
    startLoopInput(game.input, rule);
    return game;
}

// Each event as the loop takes it from the queue, through the input layers to
// the dispatch; no idle step in between.
void feed(Game& game, const std::vector<SDL_Event>& events)
{
    for (const SDL_Event& event : events) {
        // One incoming event can turn into none, one or several for the dispatch, so the layers
        // fill an array and return how many entries count.
        SDL_Event out[DISPATCH_EVENTS_MAX];
        int count = eventsForDispatch(game.input, game.state, event, out);
        // Checked before the loop reads the array. A failed ASSERT leaves only this function, and
        // the calling test goes on.
        ASSERT_LE(count, DISPATCH_EVENTS_MAX);
        // The results are dispatched before the next event is converted, because the conversion
        // also looks at the state: a second tap must find the pen where the first one put it.
        for (int i = 0; i < count; i++)
            handleEvent(game.state, out[i]);
    }
}

// Press and release have separate points, so a drag from one cell to another can be written as
// well as a plain click.
std::vector<SDL_Event> clickAt(int downX, int downY, int upX, int upY, int button = SDL_BUTTON_LEFT)
{
    return {mouseButton(SDL_MOUSEBUTTONDOWN, button, downX, downY),
            mouseButton(SDL_MOUSEBUTTONUP, button, upX, upY)};
}

std::vector<SDL_Event> clickOn(int column, int row)
{
    return clickAt(middle(column), middle(row), middle(column), middle(row));
}

// One digit for each cell in index order, column by column, so a board with only an O in the
// middle reads 000020000.
std::string boardText(const GameState& state)
{
    std::string text;
    for (int cell : state.board)
        text += static_cast<char>('0' + cell);
    return text;
}

// Tries all 81 pairs of pen cell and clicked cell, including a click on the pen's own cell, so the
// result can't depend on the way the pen has to travel.
TEST(Click, PlacesInTheClickedCellFromWhereverThePenIs)
{
    for (int from = 0; from < 9; from++) {
        for (int to = 0; to < 9; to++) {
            SCOPED_TRACE(testing::Message() << "pen on cell " << from << ", click on cell " << to);
            Game game = freshGame(POINTER_CLICK);
            game.state.cursorCol = from / 3;
            game.state.cursorRow = from % 3;
            // Anywhere in the cell's square counts, not only over the mark.
            int x = CELL_HIT_ORIGIN + CELL_PITCH * (to / 3) + (to % 2 ? 0 : CELL_PITCH - 1);
            // The points sit on the borders of the squares. For cell 5, column 1 and row 2, x is
            // 10 + 70 + 0 = 80 and y is 10 + 140 + 69 = 219, the square's left edge and its last
            // line.
            int y = CELL_HIT_ORIGIN + CELL_PITCH * (to % 3) + (to % 3 ? CELL_PITCH - 1 : 0);
            feed(game, clickAt(x, y, x, y));
            std::string expected(9, '0');
            expected[static_cast<size_t>(to)] = '1';
            EXPECT_EQ(boardText(game.state), expected);
            EXPECT_EQ(game.state.cursorCol, to / 3);
            EXPECT_EQ(game.state.cursorRow, to % 3);
            // feed runs no reply step, so the answer is still owed and the expected board holds
            // the X alone.
            EXPECT_EQ(game.state.replyPending, 1);
            // A click must not leave a button held, or later events such as mouse motion would
            // repeat it.
            EXPECT_EQ(game.state.heldButton, NO_BUTTON);
        }
    }
}

struct PointerCase {
    const char* name;
    // POINTER_CLICK or POINTER_TAP, handed to startLoopInput through freshGame.
    int rule;
    int held;     // the button held before
    int gameOver; // the last frame showed a banner
    std::vector<SDL_Event> events;
    // In boardText's form, where a 1 is a mark placed by the row's events, since the starting
    // board has none.
    std::string boardAfter; // from a board with an O on the middle cell, pen on cell 8 (column 2, row 2)
    int colAfter;
    int rowAfter;
    int heldAfter;
    int volumeAfter;
};

// The pen starts on cell 8, away from most of the points used, so a click that wrongly moves it
// shows up in the column and row. Rows with a held direction also tell a swallowed event from one
// passed on: passed on, it would repeat the direction.
TEST(Pointer, RulesOfClicksTapsAndOtherButtons)
{
    const std::string start = "000020000";
    // The wheel rows send a press and a release, yet the volume changes by one step, from 5 to 6
    // or 4, so the release must not count again. In the second-tap row the first tap moves the pen
    // from cell 8 to cell 3, and the second then places there, giving 000120000.
    const PointerCase cases[] = {
        {"a click on a taken square moves the pen and places nothing", POINTER_CLICK, NO_BUTTON, 0, clickOn(1, 1),
         start, 1, 1, NO_BUTTON, 5},
        {"a click while a banner shows moves the pen and places nothing", POINTER_CLICK, NO_BUTTON, 1, clickOn(0, 0),
         start, 0, 0, NO_BUTTON, 5},
        {"a click outside the board does nothing", POINTER_CLICK, NO_BUTTON, 0,
         clickAt(250, 100, 250, 100), start, 2, 2, NO_BUTTON, 5},
        {"a click just off the board's corner does nothing", POINTER_CLICK, NO_BUTTON, 0, clickAt(9, 9, 9, 9), start,
         2, 2, NO_BUTTON, 5},
        {"press on one cell and release on another does nothing", POINTER_CLICK, NO_BUTTON, 0,
         clickAt(middle(0), middle(0), middle(1), middle(0)), start, 2, 2, NO_BUTTON, 5},
        {"a click taken back off the board does nothing", POINTER_CLICK, NO_BUTTON, 0,
         clickAt(middle(0), middle(0), 250, 10), start, 2, 2, NO_BUTTON, 5},
        {"press off the board and release on a cell does nothing", POINTER_CLICK, NO_BUTTON, 0,
         clickAt(250, 10, middle(0), middle(0)), start, 2, 2, NO_BUTTON, 5},
        {"the right button does nothing", POINTER_CLICK, NO_BUTTON, 0,
         clickAt(middle(0), middle(0), middle(0), middle(0), SDL_BUTTON_RIGHT), start, 2, 2, NO_BUTTON, 5},
        {"the middle button does nothing", POINTER_CLICK, NO_BUTTON, 0,
         clickAt(middle(0), middle(0), middle(0), middle(0), SDL_BUTTON_MIDDLE), start, 2, 2, NO_BUTTON, 5},
        // The press on a cell is the click's: it does not repeat a held direction.
        {"a click while a direction is held places and ends the hold", POINTER_CLICK, BUTTON_LEFT, 0, clickOn(0, 1),
         "010020000", 0, 1, NO_BUTTON, 5},
        {"only the press of a click, with a direction held", POINTER_CLICK, BUTTON_LEFT, 0,
         {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, middle(0), middle(0))}, start, 2, 2, BUTTON_LEFT, 5},
        // Mouse events that are no click keep the rule for other events.
        {"a press off the board repeats a held direction", POINTER_CLICK, BUTTON_LEFT, 0,
         {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 100)}, start, 1, 2, BUTTON_LEFT, 5},
        {"the wheel up is volume up", POINTER_CLICK, NO_BUTTON, 0,
         clickAt(middle(0), middle(0), middle(0), middle(0), SDL_BUTTON_WHEELUP), start, 2, 2, NO_BUTTON, 6},
        {"the wheel down is volume down", POINTER_CLICK, NO_BUTTON, 0,
         clickAt(250, 100, 250, 100, SDL_BUTTON_WHEELDOWN), start, 2, 2, NO_BUTTON, 4},
        {"the wheel while a direction is held moves no pen", POINTER_CLICK, BUTTON_UP, 0,
         clickAt(250, 100, 250, 100, SDL_BUTTON_WHEELDOWN), start, 2, 2, NO_BUTTON, 4},
        {"a tap on another cell moves the pen only", POINTER_TAP, NO_BUTTON, 0, clickOn(0, 0), start, 0, 0,
         NO_BUTTON, 5},
        {"a tap on the pen's cell places", POINTER_TAP, NO_BUTTON, 0, clickOn(2, 2), "000020001", 2, 2, NO_BUTTON, 5},
        {"a second tap on a cell places", POINTER_TAP, NO_BUTTON, 0,
         {clickOn(1, 0)[0], clickOn(1, 0)[1], clickOn(1, 0)[0], clickOn(1, 0)[1]}, "000120000", 1, 0, NO_BUTTON, 5},
        {"a tap on the pen's taken cell places nothing", POINTER_TAP, NO_BUTTON, 0,
         {clickOn(1, 1)[0], clickOn(1, 1)[1], clickOn(1, 1)[0], clickOn(1, 1)[1]}, start, 1, 1, NO_BUTTON, 5},
        {"a tap on the pen's cell while a banner shows places nothing", POINTER_TAP, NO_BUTTON, 1, clickOn(2, 2),
         start, 2, 2, NO_BUTTON, 5},
        {"a tap taken back does nothing", POINTER_TAP, NO_BUTTON, 0,
         clickAt(middle(2), middle(2), middle(2), middle(1)), start, 2, 2, NO_BUTTON, 5},
        {"a tap outside the board does nothing", POINTER_TAP, NO_BUTTON, 0, clickAt(5, 235, 5, 235), start, 2, 2,
         NO_BUTTON, 5},
        {"the console has no wheel", POINTER_TAP, NO_BUTTON, 0,
         clickAt(250, 100, 250, 100, SDL_BUTTON_WHEELUP), start, 2, 2, NO_BUTTON, 5},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game = freshGame(c.rule);
        // Set directly and not through a computer's turn, so that no reply is owed when the events
        // begin.
        game.state.board[4] = MARK_COMPUTER;
        game.state.cursorCol = 2;
        game.state.cursorRow = 2;
        game.state.heldButton = c.held;
        game.state.gameOver = c.gameOver;
        feed(game, c.events);
        EXPECT_EQ(boardText(game.state), c.boardAfter);
        EXPECT_EQ(game.state.cursorCol, c.colAfter);
        EXPECT_EQ(game.state.cursorRow, c.rowAfter);
        EXPECT_EQ(game.state.heldButton, c.heldAfter);
        EXPECT_EQ(game.state.volumeLevel, c.volumeAfter);
        // The expected flag is worked out from the board: a reply is owed exactly when an X was
        // placed.
        EXPECT_EQ(game.state.replyPending, c.boardAfter.find('1') != std::string::npos);
    }
}

#ifdef NOUGHTS_DESKTOP_INPUT

// ---- the full-screen keys ----

SDL_Event key(Uint8 type, SDLKey sym, int mod)
{
    SDL_Event event = keyEvent(type, sym);
    event.key.keysym.mod = static_cast<SDLMod>(mod);
    return event;
}

// Runs the keys against a real SDL screen surface, because the switch changes the surface and not
// only the game state. GoogleTest builds a new fixture for each test, so every one starts in a
// window.
class FullScreenKeys : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before SDL_Init, which reads it to choose the video driver; the dummy driver
        // needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        game = freshGame(POINTER_CLICK);
        // Opened after freshGame, whose result replaces the whole game and would wipe out the
        // screen pointer.
        game.state.screen = openScreen();
        ASSERT_NE(game.state.screen, nullptr) << SDL_GetError();
        // A direction held, from the middle of a board with one X.
        game.state.board[0] = MARK_PLAYER;
        game.state.cursorCol = 1;
        game.state.cursorRow = 1;
        // Makes leaks visible: a key press that reached the dispatch would move the pen to column
        // 2, and a key release would end the hold.
        game.state.heldButton = BUTTON_RIGHT;
    }
    // SDL_Quit also frees the screen surface, so game.state.screen must not be used after this.
    void TearDown() override { SDL_Quit(); }

    // Asks SDL for its current surface instead of trusting the pointer in the game state, and
    // gives 0 or 1.
    int fullScreen() { return (SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0; }

    // The keys switched as expected and left the game exactly as it was.
    void expectSwitchedAndUntouched(const std::vector<SDL_Event>& events, int fullScreenAfter)
    {
        feed(game, events);
        EXPECT_EQ(fullScreen(), fullScreenAfter);
        // A change of video mode may hand back a different surface, and the game has to draw on
        // the current one, so its pointer must follow each switch.
        EXPECT_EQ(SDL_GetVideoSurface(), game.state.screen);
        EXPECT_EQ(boardText(game.state), "100000000");
        EXPECT_EQ(game.state.cursorCol, 1);
        EXPECT_EQ(game.state.cursorRow, 1);
        EXPECT_EQ(game.state.heldButton, BUTTON_RIGHT);
        EXPECT_EQ(game.state.replyPending, 0);
    }

    Game game;
};

// Each pair holds a press and a release but may switch just once; a switch on the release too
// would undo the first.
TEST_F(FullScreenKeys, F11SwitchesToFullScreenAndBack)
{
    ASSERT_EQ(fullScreen(), 0);
    expectSwitchedAndUntouched({keyEvent(SDL_KEYDOWN, SDLK_F11), keyEvent(SDL_KEYUP, SDLK_F11)}, 1);
    // The same game goes on from full screen, so this checks the way back as well as the first
    // switch.
    expectSwitchedAndUntouched({keyEvent(SDL_KEYDOWN, SDLK_F11), keyEvent(SDL_KEYUP, SDLK_F11)}, 0);
}

// The press decides whether Return belongs to the switch. Its release must then be dropped
// whatever the modifiers say by that time, or it would pass as the release of A and end the hold
// on right.
TEST_F(FullScreenKeys, AltReturnSwitchesWithEitherAlt)
{
    expectSwitchedAndUntouched({key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT)}, 1);
    // Alt let go before Return: Return's release is still the switch's.
    expectSwitchedAndUntouched({key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT), key(SDL_KEYUP, SDLK_RETURN, KMOD_NONE)}, 0);
}

TEST_F(FullScreenKeys, ReturnWithoutAltStillPlaces)
{
    // Return becomes A, which takes over the hold from right and marks the pen's cell, 1 * 3 + 1 =
    // 4.
    feed(game, {key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE)});
    EXPECT_EQ(fullScreen(), 0);
    EXPECT_EQ(game.state.board[4], MARK_PLAYER);
    EXPECT_EQ(game.state.heldButton, BUTTON_A);
    // Alt pressed in between: the release is A's and ends the hold.
    feed(game, {key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT)});
    // Alt on the release alone must not switch, because the press was already passed on as a pad
    // button.
    EXPECT_EQ(fullScreen(), 0);
    EXPECT_EQ(game.state.heldButton, NO_BUTTON);
}

#endif

} // namespace

// Tests of the event dispatch, the pad buttons, the computer's reply step and the desktop keys.
#include <gtest/gtest.h>

#include <vector>

#ifdef NOUGHTS_DESKTOP_INPUT
#include "desktop_keys.h"
#endif
#include "game_state.h"
#include "loop.h"
#include "pad.h"
#include "reply.h"
#include "shell_events.h"
#include "startup.h"

namespace {

// A new game as start-up sets it up; nothing is drawn, so one tiny picture
// stands in for all six.
GameState freshState()
{
    // Made on the first call and then shared by each state built here, so no test may free it.
    static SDL_Surface* const picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    GameState state = {};
    state.backgroundImage = state.cursorImage = state.playerImage = picture;
    state.computerImage = state.winImage = state.loseImage = picture;
    // The tests below count on what this leaves: cursor at column 0, row 0, volume level 5, an
    // empty board, no reply owed and no overlay.
    startFreshGame(state);
    return state;
}

// Overwrites only the board; the cursor, the held button and the owed reply stay as they were. The
// vector must hold at least nine values, because they are read without a size check.
void loadBoard(GameState& state, const std::vector<int>& cells)
{
    for (int i = 0; i < 9; i++)
        state.board[i] = cells[i];
}

// Copies the nine cells out, so that one comparison covers the whole board and a failure prints
// all of it.
std::vector<int> boardOf(const GameState& state)
{
    return std::vector<int>(state.board, state.board + 9);
}

// ---- the event-type dispatch ----

struct DispatchCase {
    const char* name;
    // Written straight into the state, so a row can start in the middle of a hold without first
    // sending the press that began it.
    int heldBefore;
    int colBefore;
    int rowBefore;
    SDL_Event event;
    // The button that a later event would repeat, or NO_BUTTON once the hold has ended.
    int heldAfter;
    int colAfter;
    int rowAfter;
    int quitAfter;
};

// Each row sends one event to a fresh game. Events that are neither a button's nor a key's release
// run the held button again: with right held at column 0, row 1, a key press ends at column 1, row
// 1. Even SDL_QUIT does so, which is why its row expects both a move and the quit flag.
TEST(HandleEvent, DispatchesByEventTypeAndClampsTheCursor)
{
    // Each axis is clamped by itself. Up-left from column 0, row 2 would give column -1, row 1;
    // only the column is pulled back, so the cursor ends at 0, 1 and does not stay where it was.
    const DispatchCase cases[] = {
        {"press runs its action", NO_BUTTON, 0, 0, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_RIGHT), BUTTON_RIGHT, 1, 0, 0},
        {"release of the held button", BUTTON_RIGHT, 1, 0, joyEvent(SDL_JOYBUTTONUP, BUTTON_RIGHT), NO_BUTTON, 1, 0, 0},
        {"release of another button ends the hold", BUTTON_RIGHT, 1, 0, joyEvent(SDL_JOYBUTTONUP, BUTTON_A), NO_BUTTON, 1, 0, 0},
        {"key press repeats the held button", BUTTON_RIGHT, 0, 1, keyEvent(SDL_KEYDOWN, SDLK_a), BUTTON_RIGHT, 1, 1, 0},
        {"key release ends the hold", BUTTON_DOWN, 0, 0, keyEvent(SDL_KEYUP, SDLK_a), NO_BUTTON, 0, 0, 0},
        {"mouse motion repeats the held button", BUTTON_DOWN, 1, 0, typedEvent(SDL_MOUSEMOTION), BUTTON_DOWN, 1, 1, 0},
        {"activity event repeats the held button", BUTTON_UP_LEFT, 2, 2, typedEvent(SDL_ACTIVEEVENT), BUTTON_UP_LEFT, 1, 1, 0},
        {"other event with nothing held", NO_BUTTON, 1, 1, typedEvent(SDL_VIDEOEXPOSE), NO_BUTTON, 1, 1, 0},
        {"quit while a direction is held moves once more", BUTTON_RIGHT, 0, 2, typedEvent(SDL_QUIT), BUTTON_RIGHT, 1, 2, 1},
        {"quit with nothing held", NO_BUTTON, 2, 0, typedEvent(SDL_QUIT), NO_BUTTON, 2, 0, 1},
        {"left at the left edge is clamped", NO_BUTTON, 0, 1, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_LEFT), BUTTON_LEFT, 0, 1, 0},
        {"up at the top edge is clamped", NO_BUTTON, 2, 0, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_UP), BUTTON_UP, 2, 0, 0},
        {"diagonal at an edge moves along the free axis", NO_BUTTON, 0, 2, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_UP_LEFT), BUTTON_UP_LEFT, 0, 1, 0},
        {"down-right in the corner stays", NO_BUTTON, 2, 2, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_DOWN_RIGHT), BUTTON_DOWN_RIGHT, 2, 2, 0},
        {"up-left in the corner stays", NO_BUTTON, 0, 0, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_UP_LEFT), BUTTON_UP_LEFT, 0, 0, 0},
        {"repetition is clamped too", BUTTON_RIGHT, 2, 0, keyEvent(SDL_KEYDOWN, SDLK_a), BUTTON_RIGHT, 2, 0, 0},
        {"L becomes the held button and does nothing", BUTTON_RIGHT, 1, 1, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_L), BUTTON_L, 1, 1, 0},
        {"a button past the pad's range is held and does nothing", NO_BUTTON, 1, 1, joyEvent(SDL_JOYBUTTONDOWN, 25), 25, 1, 1, 0},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState state = freshState();
        // Set after freshState, which would otherwise put its own starting values over the row's.
        state.heldButton = c.heldBefore;
        state.cursorCol = c.colBefore;
        state.cursorRow = c.rowBefore;
        handleEvent(state, c.event);
        EXPECT_EQ(state.heldButton, c.heldAfter);
        EXPECT_EQ(state.cursorCol, c.colAfter);
        EXPECT_EQ(state.cursorRow, c.rowAfter);
        EXPECT_EQ(state.quitRequested, c.quitAfter);
    }
}

TEST(HandleEvent, ClampsACursorThatIsOutOfRangeWhateverTheEvent)
{
    GameState state = freshState();
    state.cursorCol = -3;
    state.cursorRow = 7;
    // A key release moves nothing, so the clamp alone has to turn -3 into 0 and 7 into 2.
    handleEvent(state, keyEvent(SDL_KEYUP, SDLK_a));
    EXPECT_EQ(state.cursorCol, 0);
    EXPECT_EQ(state.cursorRow, 2);
}

// Only one button is held at a time: the newest press replaces the older one, although right was
// never released.
TEST(HandleEvent, PressingAWhileHoldingRightStopsTheRightRepeat)
{
    GameState state = freshState();
    handleEvent(state, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_RIGHT));
    handleEvent(state, joyEvent(SDL_JOYBUTTONDOWN, BUTTON_A));
    EXPECT_EQ(state.heldButton, BUTTON_A);
    EXPECT_EQ(state.board[3], MARK_PLAYER); // column 1, row 0
    // Both motions repeat A, and its cell is already taken, so nothing changes. Were right still
    // held, the first of them would move the cursor to column 2.
    handleEvent(state, typedEvent(SDL_MOUSEMOTION));
    handleEvent(state, typedEvent(SDL_MOUSEMOTION));
    EXPECT_EQ(state.cursorCol, 1);
    EXPECT_EQ(state.cursorRow, 0);
}

// ---- the pad buttons ----

struct ButtonCase {
    // Plain numbers and not the BUTTON_ names, so the table also fails if a constant and the pad's
    // numbering drift apart.
    int button;
    int colAfter;
    int rowAfter;
    int quitAfter;
    int volumeAfter;
    std::vector<int> boardAfter;
    // 1 only in the rows that put a mark down: a placed mark is what makes the computer owe an
    // answer.
    int replyAfter;
};

// Calls applyHeldButton directly, without handleEvent's event rules. The middle cell leaves room
// for one step in each of the eight directions, so no clamp can hide a wrong move: up-right,
// button 7, goes from 1, 1 to 2, 0. Numbers outside the pad's range, 20 and -1, must change
// nothing.
TEST(ApplyHeldButton, EveryButtonNumber)
{
    // From the middle cell of a board holding one O in the top-left corner.
    const std::vector<int> start = {2, 0, 0, 0, 0, 0, 0, 0, 0};
    // The cursor's cell is 1 * 3 + 1 = 4, so that is the one place where this board differs from
    // the starting one.
    const std::vector<int> placed = {2, 0, 0, 0, 1, 0, 0, 0, 0};
    // Select must remove the O as well, which is why the starting board is not left empty.
    const std::vector<int> empty(9, MARK_EMPTY);
    const ButtonCase cases[] = {
        {0, 1, 0, 0, 5, start, 0},   // up
        {1, 0, 0, 0, 5, start, 0},   // up-left
        {2, 0, 1, 0, 5, start, 0},   // left
        {3, 0, 2, 0, 5, start, 0},   // down-left
        {4, 1, 2, 0, 5, start, 0},   // down
        {5, 2, 2, 0, 5, start, 0},   // down-right
        {6, 2, 1, 0, 5, start, 0},   // right
        {7, 2, 0, 0, 5, start, 0},   // up-right
        {8, 1, 1, 1, 5, start, 0},   // Start
        {9, 1, 1, 0, 5, empty, 0},   // Select
        {10, 1, 1, 0, 5, start, 0},  // L
        {11, 1, 1, 0, 5, start, 0},  // R
        {12, 1, 1, 0, 5, placed, 1}, // A
        {13, 1, 1, 0, 5, placed, 1}, // B
        {14, 1, 1, 0, 5, placed, 1}, // X
        {15, 1, 1, 0, 5, placed, 1}, // Y
        {16, 1, 1, 0, 6, start, 0},  // volume up
        {17, 1, 1, 0, 4, start, 0},  // volume down
        {18, 1, 1, 0, 5, placed, 1}, // stick press
        {19, 1, 1, 0, 5, start, 0},  // NO_BUTTON
        {20, 1, 1, 0, 5, start, 0},
        {-1, 1, 1, 0, 5, start, 0},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        GameState state = freshState();
        loadBoard(state, start);
        state.cursorCol = 1;
        state.cursorRow = 1;
        state.heldButton = c.button;
        applyHeldButton(state);
        EXPECT_EQ(state.cursorCol, c.colAfter);
        EXPECT_EQ(state.cursorRow, c.rowAfter);
        EXPECT_EQ(state.quitRequested, c.quitAfter);
        EXPECT_EQ(state.volumeLevel, c.volumeAfter);
        EXPECT_EQ(boardOf(state), c.boardAfter);
        EXPECT_EQ(state.replyPending, c.replyAfter);
        // Acting on a button does not end its hold; that is left to the release events in
        // handleEvent. Without this a held direction could not repeat.
        EXPECT_EQ(state.heldButton, c.button);
        EXPECT_EQ(state.gameOver, 0);
    }
}

// The cursor is on cell 0, where the O lies. No mark goes down, so no reply may be owed either;
// otherwise the computer would gain a move from the failed try.
TEST(ApplyHeldButton, PlacingOnAnOccupiedCellChangesNothing)
{
    GameState state = freshState();
    state.board[0] = MARK_COMPUTER;
    state.heldButton = BUTTON_A;
    applyHeldButton(state);
    EXPECT_EQ(state.board[0], MARK_COMPUTER);
    EXPECT_EQ(state.replyPending, 0);
}

// The board is empty, so the cell is free and gameOver alone has to stop the mark.
TEST(ApplyHeldButton, PlacingDoesNothingWhileTheLastFrameShowedAnOverlay)
{
    GameState state = freshState();
    state.gameOver = 1;
    state.heldButton = BUTTON_B;
    applyHeldButton(state);
    EXPECT_EQ(boardOf(state), std::vector<int>(9, MARK_EMPTY));
    EXPECT_EQ(state.replyPending, 0);
}

// The held A is applied twice, with the cursor moved from column 0 to column 2 in between, so the
// marks land on cells 0 and 2 * 3 + 0 = 6.
TEST(ApplyHeldButton, ASecondMarkBeforeTheReplyIsAccepted)
{
    GameState state = freshState();
    state.heldButton = BUTTON_A;
    applyHeldButton(state);
    state.cursorCol = 2;
    applyHeldButton(state);
    EXPECT_EQ(state.board[0], MARK_PLAYER);
    EXPECT_EQ(state.board[6], MARK_PLAYER);
    // A flag and not a count: two marks placed before the reply still earn the computer a single
    // answer.
    EXPECT_EQ(state.replyPending, 1);
}

// The fields that Select must leave alone are given values a new game does not have, such as
// volume 8 and cursor 2, 1. A Select that ran the whole start-up again would therefore be noticed.
TEST(ApplyHeldButton, SelectClearsOnlyTheBoardAndTheOwedReply)
{
    GameState state = freshState();
    loadBoard(state, {1, 1, 1, 2, 2, 0, 0, 0, 0});
    state.replyPending = 1;
    state.gameOver = 1;
    state.cursorCol = 2;
    state.cursorRow = 1;
    state.volumeLevel = 8;
    state.heldButton = BUTTON_SELECT;
    applyHeldButton(state);
    EXPECT_EQ(boardOf(state), std::vector<int>(9, MARK_EMPTY));
    EXPECT_EQ(state.replyPending, 0);
    EXPECT_EQ(state.gameOver, 1); // until the next frame recomputes it
    EXPECT_EQ(state.cursorCol, 2);
    EXPECT_EQ(state.cursorRow, 1);
    EXPECT_EQ(state.volumeLevel, 8);
    EXPECT_EQ(state.heldButton, BUTTON_SELECT);
}

// ---- the computer's reply ----

TEST(RunReply, AnswersInTheCellTheChooserNamesByColumnAndRow)
{
    // Both numbers are board indexes, column * 3 + row. The answer to cell 0 is cell 1, which is
    // column 0, row 1; with column and row swapped it would land on cell 3 and the first case
    // would fail.
    struct {
        int playerCell;
        int computerCell;
    } cases[] = {{0, 1}, {4, 0}, {8, 0}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "player at " << c.playerCell);
        GameState state = freshState();
        state.board[c.playerCell] = MARK_PLAYER;
        state.replyPending = 1;
        runReply(state);
        // The whole board is built and compared, so an extra mark or a lost X fails too, not just
        // a missing answer.
        std::vector<int> expected(9, MARK_EMPTY);
        expected[c.playerCell] = MARK_PLAYER;
        expected[c.computerCell] = MARK_COMPUTER;
        EXPECT_EQ(boardOf(state), expected);
        EXPECT_EQ(state.replyPending, 0);
    }
}

// Cells 7 and 8 are still free, so it is the player's finished line, not a lack of room, that
// stops the computer.
TEST(RunReply, AfterThePlayerWinsNothingIsPlacedAndTheReplyStaysOwed)
{
    GameState state = freshState();
    // Player 0, 2, 4, 6 (the anti-diagonal); computer 1, 3, 5.
    const std::vector<int> won = {1, 2, 1, 2, 1, 2, 1, 0, 0};
    loadBoard(state, won);
    state.replyPending = 1;
    // Since the reply stays owed, a later step can try it again; the repeats show that this never
    // places a mark.
    for (int step = 0; step < 3; step++) {
        runReply(state);
        EXPECT_EQ(boardOf(state), won);
        EXPECT_EQ(state.replyPending, 1);
    }
}

// Unlike after a win, the flag is cleared here: with no free cell and no line the step counts as
// done.
TEST(RunReply, OnAFullBoardPlacesNothingAndClearsTheReply)
{
    GameState state = freshState();
    // Player 0, 2, 5, 4, 7; computer 1, 3, 8, 6: full, and no line.
    const std::vector<int> full = {1, 2, 1, 2, 1, 1, 2, 1, 2};
    loadBoard(state, full);
    state.replyPending = 1;
    runReply(state);
    EXPECT_EQ(boardOf(state), full);
    EXPECT_EQ(state.replyPending, 0);
}

// ---- the desktop keys (desktop builds only) ----
#ifdef NOUGHTS_DESKTOP_INPUT

TEST(DesktopKeys, MapsEachKeyToItsPadButton)
{
    // Several keys may share a button: Space, Return and keypad Enter all give 12, which is A.
    // Keypad 5 gives the stick press, 18, which places a mark as well. The value -1 means that the
    // key has no pad button.
    const struct {
        SDLKey key;
        int button;
    } cases[] = {
        {SDLK_UP, 0}, {SDLK_KP8, 0}, {SDLK_DOWN, 4}, {SDLK_KP2, 4},
        {SDLK_LEFT, 2}, {SDLK_KP4, 2}, {SDLK_RIGHT, 6}, {SDLK_KP6, 6},
        {SDLK_KP7, 1}, {SDLK_KP9, 7}, {SDLK_KP1, 3}, {SDLK_KP3, 5},
        {SDLK_SPACE, 12}, {SDLK_RETURN, 12}, {SDLK_KP_ENTER, 12},
        {SDLK_KP5, 18}, {SDLK_BACKSPACE, 9}, {SDLK_ESCAPE, 8},
        {SDLK_EQUALS, 16}, {SDLK_PLUS, 16}, {SDLK_KP_PLUS, 16}, {SDLK_MINUS, 17}, {SDLK_KP_MINUS, 17},
        {SDLK_PAGEUP, 10}, {SDLK_PAGEDOWN, 11},
        {SDLK_a, -1}, {SDLK_HOME, -1}, {SDLK_TAB, -1}, {SDLK_KP0, -1}, {SDLK_NUMLOCK, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        EXPECT_EQ(padButtonForKey(c.key), c.button);
    }
}

// mapDesktopKey rewrites the event in place. The members of SDL_Event share their storage, so once
// the type has changed only the jbutton fields may be read, and the key symbol is gone.
TEST(DesktopKeys, PressAndReleaseOfAMappedKeyBecomePadButtonEvents)
{
    SDL_Event event = keyEvent(SDL_KEYDOWN, SDLK_KP9);
    mapDesktopKey(event);
    EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(event.jbutton.which, 0);
    EXPECT_EQ(event.jbutton.button, BUTTON_UP_RIGHT);
    EXPECT_EQ(event.jbutton.state, SDL_PRESSED);

    // The release has to map to the same button as the press, so that the pair reads as one press
    // and release of the pad.
    event = keyEvent(SDL_KEYUP, SDLK_KP9);
    mapDesktopKey(event);
    EXPECT_EQ(event.type, SDL_JOYBUTTONUP);
    EXPECT_EQ(event.jbutton.button, BUTTON_UP_RIGHT);
    EXPECT_EQ(event.jbutton.state, SDL_RELEASED);
}

TEST(DesktopKeys, UnmappedKeysAndOtherEventsPassUnchanged)
{
    SDL_Event event = keyEvent(SDL_KEYDOWN, SDLK_a);
    mapDesktopKey(event);
    EXPECT_EQ(event.type, SDL_KEYDOWN);
    EXPECT_EQ(event.key.keysym.sym, SDLK_a);

    // An event that already comes from the pad must keep its button number and not be mapped a
    // second time.
    event = joyEvent(SDL_JOYBUTTONDOWN, BUTTON_SELECT);
    mapDesktopKey(event);
    EXPECT_EQ(event.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(event.jbutton.button, BUTTON_SELECT);
}

TEST(DesktopKeys, AMappedKeyIsNeverAlsoAKeyboardEventToTheDispatch)
{
    // A keyboard press would repeat the held right move; Page Up is L instead.
    GameState state = freshState();
    // Right moves the cursor from column 0 to 1 and is held. Page Up then becomes a press of L,
    // which takes over the hold, and the unmapped a key repeats L, which does nothing.
    SDL_Event events[] = {joyEvent(SDL_JOYBUTTONDOWN, BUTTON_RIGHT), keyEvent(SDL_KEYDOWN, SDLK_PAGEUP),
                          keyEvent(SDL_KEYDOWN, SDLK_a)};
    // Taken by reference, because handleEvent must see the event as mapDesktopKey rewrote it.
    for (SDL_Event& event : events) {
        mapDesktopKey(event);
        handleEvent(state, event);
    }
    EXPECT_EQ(state.heldButton, BUTTON_L);
    // Column 2 here would mean that Page Up or the a key had repeated the move to the right.
    EXPECT_EQ(state.cursorCol, 1);
}

#endif

} // namespace

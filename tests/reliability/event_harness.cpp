// Random and fuzzed event streams through the game's real queue, dispatch and idle step, with the rules that must hold after every step.
#include "event_harness.h"

#include <cstdlib>
#include <cstring>

#include "board.h"
#include "loop.h"
#include "pad.h"
#include "pointer.h"
#include "layout.h"
#include "sound.h"
#include "startup.h"

namespace {

// Every key the desktop map knows, so that mapped keys come often.
const SDLKey MAPPED_KEYS[] = {
    SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_KP8, SDLK_KP2, SDLK_KP4, SDLK_KP6,
    SDLK_KP7, SDLK_KP9, SDLK_KP1, SDLK_KP3, SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_KP5,
    SDLK_BACKSPACE, SDLK_ESCAPE, SDLK_EQUALS, SDLK_KP_PLUS, SDLK_MINUS, SDLK_KP_MINUS,
    SDLK_PAGEUP, SDLK_PAGEDOWN,
};
constexpr int MAPPED_KEY_COUNT = sizeof MAPPED_KEYS / sizeof MAPPED_KEYS[0];

int count(const GameState& state, int mark)
{
    int n = 0;
    for (int cell : state.board)
        n += cell == mark;
    return n;
}

int isEmpty(const GameState& state)
{
    return count(state, MARK_EMPTY) == 9;
}

// How many cells differ between the two boards; lastChanged is the highest of them.
int changedCells(const GameState& before, const GameState& after, int& lastChanged)
{
    int changed = 0;
    for (int cell = 0; cell < 9; cell++) {
        if (before.board[cell] != after.board[cell]) {
            changed++;
            lastChanged = cell;
        }
    }
    return changed;
}

int isPlaceButton(int button)
{
    return button == BUTTON_A || button == BUTTON_B || button == BUTTON_X || button == BUTTON_Y ||
           button == BUTTON_STICK_PRESS;
}

std::string describe(const GameState& state)
{
    std::string text = "board ";
    for (int cell : state.board)
        text += static_cast<char>('0' + (cell >= 0 && cell <= 9 ? cell : 9));
    text += " cursor " + std::to_string(state.cursorCol) + "," + std::to_string(state.cursorRow);
    text += " held " + std::to_string(state.heldButton);
    text += " reply " + std::to_string(state.replyPending);
    text += " over " + std::to_string(state.gameOver);
    text += " volume " + std::to_string(state.volumeLevel);
    text += " quit " + std::to_string(state.quitRequested);
    return text;
}

std::string describe(const SDL_Event& event)
{
    std::string text = "event type " + std::to_string(event.type);
    if (event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP)
        text += " button " + std::to_string(event.jbutton.button);
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
        text += " key " + std::to_string(event.key.keysym.sym);
    return text;
}

// The rules every state keeps, between any two steps.
std::string checkAlways(const GameState& state)
{
    if (state.cursorCol < 0 || state.cursorCol > 2 || state.cursorRow < 0 || state.cursorRow > 2)
        return "cursor off the board";
    for (int cell : state.board) {
        if (cell != MARK_EMPTY && cell != MARK_PLAYER && cell != MARK_COMPUTER)
            return "a cell holds " + std::to_string(cell);
    }
    if (count(state, MARK_COMPUTER) > count(state, MARK_PLAYER))
        return "more O marks than X marks";
    return "";
}

std::string checkEvent(const GameState& before, const GameState& after, const SDL_Event& event,
                       StreamStats& stats)
{
    std::string broken = checkAlways(after);
    if (!broken.empty())
        return broken;
    int release = event.type == SDL_KEYUP || event.type == SDL_JOYBUTTONUP;
    if (release && after.heldButton != NO_BUTTON)
        return "a release left a button held";
    if (event.type == SDL_JOYBUTTONDOWN && after.heldButton != event.jbutton.button)
        return "a press did not become the held button";
    if (!release && event.type != SDL_JOYBUTTONDOWN && after.heldButton != before.heldButton)
        return "an event that is no press changed the held button";
    if (event.type == SDL_QUIT && !after.quitRequested)
        return "quit was not recorded";
    if (before.quitRequested && !after.quitRequested)
        return "a quit request was withdrawn";
    if (after.gameOver != before.gameOver)
        return "an event changed gameOver, which only a frame sets";

    int changedCell = -1;
    int changed = changedCells(before, after, changedCell);
    if (changed == 0) {
        if (after.replyPending && !before.replyPending)
            return "a reply became owed without a new X";
        return "";
    }
    // Select clears the board and cancels the reply.
    if (isEmpty(after)) {
        if (release || after.heldButton != BUTTON_SELECT)
            return "the board was cleared by something other than Select";
        if (after.replyPending)
            return "a new game kept the reply owed";
        stats.clears++;
        return "";
    }
    // A place button adds one X under the cursor, unless the last frame ended the game.
    if (changed == 1 && before.board[changedCell] == MARK_EMPTY &&
        after.board[changedCell] == MARK_PLAYER) {
        if (release || !isPlaceButton(after.heldButton))
            return "an X appeared without a place button";
        if (before.gameOver)
            return "an X was placed while the last frame showed an overlay";
        if (changedCell != before.cursorCol * 3 + before.cursorRow)
            return "an X appeared away from the cursor";
        if (!after.replyPending)
            return "an accepted X owes no reply";
        stats.crossesPlaced++;
        return "";
    }
    return "an event changed the board other than by one X or a new game";
}

// What one event from the queue did, when it was the left mouse button's
// release: mapped is whether it became pad presses. A click or tap that was
// mapped leaves the pen on the cell under the pointer; an X it placed is in
// that cell, and under the tap rule only where the pen already was.
std::string checkPointer(const GameState& before, const GameState& after, const SDL_Event& event, int mapped,
                         int rule, StreamStats& stats)
{
    if (event.type != SDL_MOUSEBUTTONUP || event.button.button != SDL_BUTTON_LEFT)
        return "";
    int cell = cellAtPoint(event.button.x, event.button.y);
    if (mapped && after.cursorCol * 3 + after.cursorRow != cell)
        return "a click or tap left the pen off the cell under the pointer";
    int changedCell = -1;
    int changed = changedCells(before, after, changedCell);
    if (changed != 1 || after.board[changedCell] != MARK_PLAYER)
        return "";
    if (changedCell != cell)
        return "a click or tap placed an X away from the pointer";
    if (rule == POINTER_TAP && (before.cursorCol != after.cursorCol || before.cursorRow != after.cursorRow))
        return "a tap placed an X where the pen was not";
    stats.pointerCrosses++;
    return "";
}

Uint16 pixelAt(SDL_Surface* screen, int x, int y)
{
    SDL_LockSurface(screen);
    Uint16 value = static_cast<const Uint16*>(screen->pixels)[y * screen->pitch / 2 + x];
    SDL_UnlockSurface(screen);
    return value;
}

std::string checkIdleStep(const GameState& before, const GameState& after, int result,
                          StreamStats& stats)
{
    std::string broken = checkAlways(after);
    if (!broken.empty())
        return broken;
    if (result != (after.quitRequested ? 0 : 1))
        return "the idle step's result does not follow the quit request";
    if (after.volumeLevel < 0 || after.volumeLevel > VOLUME_MAX_LEVEL)
        return "volume level outside 0..10 after the idle step";

    int lineBefore = hasLine(MARK_PLAYER, before.board) || hasLine(MARK_COMPUTER, before.board);
    int changedCell = -1;
    int changed = changedCells(before, after, changedCell);
    if (changed != 0) {
        if (changed != 1 || before.board[changedCell] != MARK_EMPTY ||
            after.board[changedCell] != MARK_COMPUTER)
            return "the idle step changed the board other than by one O";
        if (!before.replyPending)
            return "the computer moved without an X to answer";
        if (lineBefore)
            return "the computer moved after a line stood";
        stats.replies++;
    }
    if (before.replyPending && !after.replyPending && hasLine(MARK_PLAYER, before.board))
        return "the reply was dropped although the player's line stands";
    if (after.replyPending && !hasLine(MARK_PLAYER, after.board))
        return "a reply is still owed after the idle step";

    int line = hasLine(MARK_PLAYER, after.board) || hasLine(MARK_COMPUTER, after.board);
    if (after.gameOver != line)
        return "gameOver does not match the lines on the board";
    stats.framesWithLine += line;

    // The frame shown ends with the bar: one dark green square per level.
    for (int k = 0; k < VOLUME_MAX_LEVEL; k++) {
        int drawn = pixelAt(after.screen, VOLUME_BAR_X + VOLUME_SQUARE_PITCH * k + 2, VOLUME_BAR_Y + 2) ==
                    VOLUME_BAR_PIXEL;
        if (drawn != (k < after.volumeLevel))
            return "the volume bar does not show level " + std::to_string(after.volumeLevel);
    }
    return "";
}

} // namespace

// The loop's input layers, which live as long as the game.
static LoopInput loopInput;

std::string openGame(GameState& start)
{
    start = {};
    startLoopInput(loopInput, buildPointerRule());
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return std::string("SDL_Init: ") + SDL_GetError();
    start.screen = openScreen();
    if (start.screen == nullptr)
        return std::string("SDL_SetVideoMode: ") + SDL_GetError();
    if (!startGame(start, NOUGHTS_DATA_DIR))
        return std::string("the pictures of ") + NOUGHTS_DATA_DIR + " did not load";
    return "";
}

void choosePointerRule(int rule)
{
    startPointer(loopInput.pointer, rule);
}

std::string feedBatch(GameState& state, const GameState& start, const std::vector<SDL_Event>& batch,
                      StreamStats& stats)
{
    for (const SDL_Event& event : batch) {
        SDL_Event copy = event;
        if (SDL_PushEvent(&copy) == 0)
            stats.eventsPushed++;
    }
    // The game's loop, with the rules checked after each of its steps.
    for (;;) {
        SDL_Event event;
        SDL_Event events[DISPATCH_EVENTS_MAX];
        int count = 0;
        int polled = SDL_PollEvent(&event);
        if (polled) {
            // Taken from the queue: on desktop the gamepad's noise goes no further.
            stats.eventsHandled++;
            count = eventsForDispatch(loopInput, state, event, events);
        }
        else
            count = eventsBeforeIdleStep(loopInput, events);
        GameState atPoll = state;
        for (int i = 0; i < count; i++) {
            GameState before = state;
            handleEvent(state, events[i]);
            std::string broken = checkEvent(before, state, events[i], stats);
            if (!broken.empty())
                return broken + " (" + describe(events[i]) + "; before: " + describe(before) +
                       "; after: " + describe(state) + ")";
        }
        if (polled) {
            std::string broken = checkPointer(atPoll, state, event, count > 0 && events[0].type != event.type,
                                              loopInput.pointer.rule, stats);
            if (!broken.empty())
                return broken + " (" + describe(event) + "; before: " + describe(atPoll) + "; after: " +
                       describe(state) + ")";
            continue;
        }
        GameState before = state;
        int result = runIdleStep(state);
        stats.idleSteps++;
        std::string broken = checkIdleStep(before, state, result, stats);
        if (!broken.empty())
            return broken + " (idle step; before: " + describe(before) + "; after: " +
                   describe(state) + ")";
        if (result == 0) {
            // The real game hands off here; the next start is a fresh game.
            stats.sessions++;
            state = start;
        }
        return "";
    }
}

SDL_Event randomEvent(std::mt19937& random)
{
    SDL_Event event;
    // Random bytes everywhere first: fields the game must not read stay noise.
    auto* bytes = reinterpret_cast<unsigned char*>(&event);
    for (std::size_t i = 0; i < sizeof event; i++)
        bytes[i] = static_cast<unsigned char>(random());
    int pick = static_cast<int>(random() % 1000);
    if (pick < 300)
        event.type = SDL_JOYBUTTONDOWN;
    else if (pick < 500)
        event.type = SDL_JOYBUTTONUP;
    else if (pick < 650)
        event.type = SDL_KEYDOWN;
    else if (pick < 750)
        event.type = SDL_KEYUP;
    else if (pick < 751)
        event.type = SDL_QUIT;
    else if (pick < 800)
        event.type = SDL_MOUSEBUTTONDOWN;
    else if (pick < 850)
        event.type = SDL_MOUSEBUTTONUP;
    else
        event.type = static_cast<Uint8>(random() % SDL_NUMEVENTS);

    if (event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP) {
        // Mostly the pad's own 19 buttons, and any other number a driver could send.
        if (random() % 4 != 0)
            event.jbutton.button = static_cast<Uint8>(random() % 19);
        event.jbutton.which = static_cast<Uint8>(random() % 4 == 0 ? random() : 0);
    }
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        // Mostly the left button, over the window; an up mostly where the last
        // down was, so that clicks and taps come often.
        static Uint16 lastX = 0, lastY = 0;
        event.button.button = static_cast<Uint8>(random() % 3 != 0 ? SDL_BUTTON_LEFT : random() % 6);
        if (event.type == SDL_MOUSEBUTTONDOWN || random() % 4 == 0) {
            lastX = static_cast<Uint16>(random() % SCREEN_WIDTH);
            lastY = static_cast<Uint16>(random() % SCREEN_HEIGHT);
        }
        event.button.x = lastX;
        event.button.y = lastY;
    }
    // SDL only ever reports keys and modifiers inside their enumerations.
    if (random() % 2 == 0)
        event.key.keysym.sym = MAPPED_KEYS[random() % MAPPED_KEY_COUNT];
    else
        event.key.keysym.sym = static_cast<SDLKey>(random() % SDLK_LAST);
    event.key.keysym.mod = static_cast<SDLMod>(random() & 0xFFFF);
    // No F11 or Alt+Return: in full screen every frame is scaled to the whole
    // display, which makes a stream many times slower. What they do to the
    // dispatch (nothing) is shown in tests/shell_pointer_test.cpp.
    int switching = event.key.keysym.sym == SDLK_F11 ||
                    (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0);
    if (switching) {
        event.key.keysym.sym = SDLK_RETURN;
        event.key.keysym.mod = static_cast<SDLMod>(event.key.keysym.mod & ~KMOD_ALT);
    }
    // Start and Escape end the game: rarer, so games get as far as their lines.
    int quitting = ((event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP) &&
                    event.jbutton.button == BUTTON_START) ||
                   event.key.keysym.sym == SDLK_ESCAPE;
    if (quitting && random() % 8 != 0) {
        event.jbutton.button = BUTTON_L;
        event.key.keysym.sym = SDLK_PAGEUP;
    }
    // SDL delivers a window-manager event only with a message, and copies it
    // when the event is pushed: give it a blank one.
    alignas(16) static unsigned char blankMessage[1024];
    if (event.type == SDL_SYSWMEVENT)
        event.syswm.msg = reinterpret_cast<SDL_SysWMmsg*>(blankMessage);
    return event;
}

std::vector<SDL_Event> batchFromBytes(const std::uint8_t* data, std::size_t size, std::size_t& offset)
{
    std::vector<SDL_Event> batch;
    // Three bytes an event: kind, button or key, and a spare; a kind of 255 ends the batch.
    while (offset + 3 <= size && batch.size() < 32) {
        std::uint8_t kind = data[offset];
        std::uint8_t number = data[offset + 1];
        std::uint8_t spare = data[offset + 2];
        offset += 3;
        if (kind == 255)
            break;
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        switch (kind % 8) {
        case 0:
        case 1:
            event.type = SDL_JOYBUTTONDOWN;
            event.jbutton.button = number;
            break;
        case 2:
            event.type = SDL_JOYBUTTONUP;
            event.jbutton.button = number;
            break;
        case 3:
        case 4:
            event.type = kind % 8 == 3 ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.keysym.sym = spare % 2 ? MAPPED_KEYS[number % MAPPED_KEY_COUNT]
                                             : static_cast<SDLKey>((number | (spare & 0x7E) << 7) % SDLK_LAST);
            break;
        case 5:
            event.type = spare == 0 ? SDL_QUIT : SDL_MOUSEMOTION;
            break;
        default:
            event.type = static_cast<Uint8>(number % SDL_NUMEVENTS);
            if (event.type == SDL_SYSWMEVENT)
                event.type = SDL_VIDEOEXPOSE;
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
                event.key.keysym.sym = static_cast<SDLKey>(spare);
            break;
        }
        batch.push_back(event);
    }
    // A tail too short for an event ends the input.
    if (offset + 3 > size)
        offset = size;
    return batch;
}

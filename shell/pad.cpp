// The pad: what each of the handheld's nineteen buttons does while it is held.
#include "pad.h"

static void placePlayerMark(GameState& state)
{
    // gameOver is what the last frame drew, not a fresh look at the board, and
    // a reply already owed does not block a second mark.
    if (state.gameOver)
        return;
    if (placeMark(state.board, state.cursorCol, state.cursorRow, MARK_PLAYER))
        state.replyPending = 1;
}

void applyHeldButton(GameState& state)
{
    switch (state.heldButton) {
    case BUTTON_UP:
        state.cursorRow--;
        break;
    case BUTTON_UP_LEFT:
        state.cursorRow--;
        state.cursorCol--;
        break;
    case BUTTON_LEFT:
        state.cursorCol--;
        break;
    case BUTTON_DOWN_LEFT:
        state.cursorRow++;
        state.cursorCol--;
        break;
    case BUTTON_DOWN:
        state.cursorRow++;
        break;
    case BUTTON_DOWN_RIGHT:
        state.cursorRow++;
        state.cursorCol++;
        break;
    case BUTTON_RIGHT:
        state.cursorCol++;
        break;
    case BUTTON_UP_RIGHT:
        state.cursorRow--;
        state.cursorCol++;
        break;
    case BUTTON_START:
        state.quitRequested = 1;
        break;
    case BUTTON_SELECT:
        // Only the board and the owed reply: gameOver waits for the next frame.
        clearBoard(state.board, MARK_EMPTY);
        state.replyPending = 0;
        break;
    case BUTTON_A:
    case BUTTON_B:
    case BUTTON_X:
    case BUTTON_Y:
    case BUTTON_STICK_PRESS:
        placePlayerMark(state);
        break;
    case BUTTON_VOLUME_UP:
        // The range is enforced only by the idle step's volume update.
        state.volumeLevel++;
        break;
    case BUTTON_VOLUME_DOWN:
        state.volumeLevel--;
        break;
    default: // L, R, NO_BUTTON and anything else
        break;
    }
}

SDL_Event padButtonEvent(int button, int pressed)
{
    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.jbutton.type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = 0;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

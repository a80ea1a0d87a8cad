// A pointer on the board: the desktop's mouse and the console's touchscreen turned into the pad's presses.
#include "pointer.h"

#include "layout.h"
#include "pad.h"

void startPointer(Pointer& pointer, int rule)
{
    pointer.rule = rule;
    pointer.pressedCell = NO_CELL;
}

// A press and a release of one pad button, appended to out at count.
static int pressAndRelease(int button, SDL_Event out[], int count)
{
    out[count++] = padButtonEvent(button, 1);
    out[count++] = padButtonEvent(button, 0);
    return count;
}

// The presses that take the pen to cell from wherever it is. They do not start
// from the pen's place in the state: on desktop, a gamepad's change of
// direction gathered before the click may still be on its way to the
// dispatch, ahead of these presses. Two steps up-left reach the top-left cell
// from any cell, since the dispatch clamps the pen to the board after every
// event; from there the way to the cell is known.
static int moveTo(int cell, SDL_Event out[], int count)
{
    int column = cell / BOARD_SIZE;
    int row = cell % BOARD_SIZE;
    for (int step = 1; step < BOARD_SIZE; step++)
        count = pressAndRelease(BUTTON_UP_LEFT, out, count);
    for (; column > 0 && row > 0; column--, row--)
        count = pressAndRelease(BUTTON_DOWN_RIGHT, out, count);
    for (; column > 0; column--)
        count = pressAndRelease(BUTTON_RIGHT, out, count);
    for (; row > 0; row--)
        count = pressAndRelease(BUTTON_DOWN, out, count);
    return count;
}

static int cellUnderMouse(const SDL_Event& event)
{
    return cellAtPoint(event.button.x, event.button.y);
}

static int leftButtonUp(Pointer& pointer, const GameState& state, const SDL_Event& event, SDL_Event out[])
{
    int cell = cellUnderMouse(event);
    int pressedCell = pointer.pressedCell;
    pointer.pressedCell = NO_CELL;
    if (cell != pressedCell)
        return 0;
    if (pointer.rule == POINTER_TAP && cell == state.cursorCol * BOARD_SIZE + state.cursorRow)
        return pressAndRelease(BUTTON_A, out, 0);
    int count = moveTo(cell, out, 0);
    if (pointer.rule == POINTER_CLICK)
        count = pressAndRelease(BUTTON_A, out, count);
    return count;
}

int mapPointer(Pointer& pointer, const GameState& state, const SDL_Event& event, SDL_Event out[POINTER_EVENTS_MAX])
{
    int down = event.type == SDL_MOUSEBUTTONDOWN;
    int up = event.type == SDL_MOUSEBUTTONUP;
    int button = down || up ? event.button.button : 0;
    if (down && button == SDL_BUTTON_LEFT) {
        pointer.pressedCell = cellUnderMouse(event);
        if (pointer.pressedCell != NO_CELL)
            return 0;
    }
    if (up && button == SDL_BUTTON_LEFT && pointer.pressedCell != NO_CELL)
        return leftButtonUp(pointer, state, event, out);
    if (pointer.rule == POINTER_CLICK && (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN)) {
        // A notch arrives as the wheel's button going down and at once up
        // again; the up is no event of its own.
        if (up)
            return 0;
        return pressAndRelease(button == SDL_BUTTON_WHEELUP ? BUTTON_VOLUME_UP : BUTTON_VOLUME_DOWN, out, 0);
    }
    out[0] = event;
    return 1;
}

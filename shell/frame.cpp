// One complete frame: background, marks, the overlay or the cursor, and the volume bar.
#include "frame.h"

#include "layout.h"
#include "sound.h"

// Repaints the screen from the state in painter's order, so later blits cover earlier ones, and
// derives gameOver afresh from the board each time. The idle step calls it after the computer's
// owed reply, so a line that reply completes shows in the same frame; the pad code then reads
// gameOver to refuse further marks.
void drawFrame(GameState& state)
{
    state.cursorRect.x = static_cast<Sint16>(PEN_X + CELL_PITCH * state.cursorCol);
    state.cursorRect.y = static_cast<Sint16>(PEN_Y + CELL_PITCH * state.cursorRow);
    SDL_UpperBlit(state.backgroundImage, NULL, state.screen, &state.backgroundRect);

    for (int column = 0; column < BOARD_SIZE; column++) {
        for (int row = 0; row < BOARD_SIZE; row++) {
            // Cells are stored column by column: column 2, row 1 is index 7, drawn at x 160, y 90.
            int mark = state.board[column * BOARD_SIZE + row];
            SDL_Surface* image = NULL;
            if (mark == MARK_PLAYER)
                image = state.playerImage;
            else if (mark == MARK_COMPUTER)
                image = state.computerImage;
            if (image == NULL)
                continue;
            // Filled in again for each mark because SDL's blit writes the clipped rectangle back
            // into it.
            state.markRect.x = static_cast<Sint16>(CELL_ORIGIN + CELL_PITCH * column);
            state.markRect.y = static_cast<Sint16>(CELL_ORIGIN + CELL_PITCH * row);
            state.markRect.w = MARK_SIZE;
            state.markRect.h = MARK_SIZE;
            SDL_UpperBlit(image, NULL, state.screen, &state.markRect);
        }
    }

    // The computer's line is looked at first, so it wins when both stand.
    if (hasLine(MARK_COMPUTER, state.board)) {
        SDL_UpperBlit(state.loseImage, NULL, state.screen, &state.overlayRect);
        state.gameOver = 1;
    } else if (hasLine(MARK_PLAYER, state.board)) {
        SDL_UpperBlit(state.winImage, NULL, state.screen, &state.overlayRect);
        state.gameOver = 1;
    } else {
        SDL_UpperBlit(state.cursorImage, NULL, state.screen, &state.cursorRect);
        // A full board without a line also ends here: the cursor stays and gameOver is 0. After a
        // cleared board, this is what lets marks be placed again.
        state.gameOver = 0;
    }

    drawVolumeBar(state);
}

// One complete frame: background, marks, the overlay or the cursor, and the volume bar.
#include "frame.h"

#include "sound.h"

void drawFrame(GameState& state)
{
    state.cursorRect.x = static_cast<Sint16>(70 + 70 * state.cursorCol);
    state.cursorRect.y = static_cast<Sint16>(60 + 70 * state.cursorRow);
    SDL_UpperBlit(state.backgroundImage, nullptr, state.screen, &state.backgroundRect);

    for (int column = 0; column < 3; column++) {
        for (int row = 0; row < 3; row++) {
            int mark = state.board[column * 3 + row];
            SDL_Surface* image = nullptr;
            if (mark == MARK_PLAYER)
                image = state.playerImage;
            else if (mark == MARK_COMPUTER)
                image = state.computerImage;
            if (image == nullptr)
                continue;
            state.markRect.x = static_cast<Sint16>(20 + 70 * column);
            state.markRect.y = static_cast<Sint16>(20 + 70 * row);
            state.markRect.w = 50;
            state.markRect.h = 50;
            SDL_UpperBlit(image, nullptr, state.screen, &state.markRect);
        }
    }

    // The computer's line is looked at first, so it wins when both stand.
    if (hasLine(MARK_COMPUTER, state.board)) {
        SDL_UpperBlit(state.loseImage, nullptr, state.screen, &state.overlayRect);
        state.gameOver = 1;
    } else if (hasLine(MARK_PLAYER, state.board)) {
        SDL_UpperBlit(state.winImage, nullptr, state.screen, &state.overlayRect);
        state.gameOver = 1;
    } else {
        SDL_UpperBlit(state.cursorImage, nullptr, state.screen, &state.cursorRect);
        state.gameOver = 0;
    }

    drawVolumeBar(state);
}

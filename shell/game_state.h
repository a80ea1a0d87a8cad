// The game loop's state: one record owned by main for the life of the process.
#ifndef NOUGHTS_SHELL_GAME_STATE_H
#define NOUGHTS_SHELL_GAME_STATE_H

#include <SDL.h>

#include "board.h"

// The held-button value when no pad button is held; one past the pad's last button.
const int NO_BUTTON = 19;

struct GameState {
    SDL_Surface* screen;
    Board board;
    SDL_Surface* backgroundImage; // data/bg.png
    SDL_Surface* cursorImage;     // data/pen.png
    SDL_Surface* playerImage;     // data/x.png
    SDL_Surface* computerImage;   // data/o.png
    SDL_Surface* winImage;        // data/win.png
    SDL_Surface* loseImage;       // data/loose.png
    int cursorCol;
    int cursorRow;
    int heldButton;
    int replyPending;
    int gameOver;
    int volumeLevel;
    int quitRequested;
    SDL_Rect backgroundRect;
    SDL_Rect cursorRect;
    SDL_Rect markRect;
    SDL_Rect overlayRect;
};

#endif

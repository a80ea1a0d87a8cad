// The computer's choice of move: an exhaustive search of the game tree.
#ifndef NOUGHTS_RULES_OPPONENT_H
#define NOUGHTS_RULES_OPPONENT_H

// Score of a move that completes a line.
const int WIN_SCORE = 125;

// Value of the board for mark, which is about to move: WIN_SCORE when it can
// complete a line with one mark, otherwise 0. Every branch is still searched to
// its end. The board is unchanged on return.
int scorePosition(int mark, int* board);

// Cell index 0..8 that mark should take, or -4 when no cell is empty. Ties go
// to the lowest index. The board is unchanged on return.
int chooseMove(int mark, int* board);

#endif

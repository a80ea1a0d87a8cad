// The computer's reply to the player's mark, run by the idle step while one is owed.
#ifndef NOUGHTS_SHELL_REPLY_H
#define NOUGHTS_SHELL_REPLY_H

#include "game_state.h"

// Places the computer's O unless the player already has a line, in which case
// nothing is placed and the reply stays owed until a new game.
void runReply(GameState& state);

#endif

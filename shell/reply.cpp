// The computer's reply to the player's mark, run by the idle step while one is owed.
#include "reply.h"

#include "opponent.h"

void runReply(GameState& state)
{
    if (hasLine(MARK_PLAYER, state.board))
        return;
    int index = chooseMove(MARK_COMPUTER, state.board);
    if (index >= 0 && index <= 8)
        placeMark(state.board, index / 3, index % 3, MARK_COMPUTER);
    state.replyPending = 0;
}

// Benchmarks of the computer's reply: the costliest first reply and a mid-game one, fast search against the straightforward one.
#include <benchmark/benchmark.h>

#include "board.h"
#include "opponent.h"
#include "reference_search.h"

namespace {

// One X at index 1: the costliest reply of all.
void firstReplyBoard(int* board)
{
    clearBoard(board, MARK_EMPTY);
    board[1] = MARK_PLAYER;
}

// X 0, O 1, X 2, O 3, X 5: the computer's third reply.
void midGameBoard(int* board)
{
    clearBoard(board, MARK_EMPTY);
    board[0] = MARK_PLAYER;
    board[1] = MARK_COMPUTER;
    board[2] = MARK_PLAYER;
    board[3] = MARK_COMPUTER;
    board[5] = MARK_PLAYER;
}

template <void (*setUp)(int*), int (*choose)(int, int*)>
void reply(benchmark::State& state)
{
    Board board;
    setUp(board);
    for (auto _ : state) {
        benchmark::DoNotOptimize(board);
        int move = choose(MARK_COMPUTER, board);
        benchmark::DoNotOptimize(move);
    }
}

BENCHMARK(reply<firstReplyBoard, chooseMove>)->Name("FirstReply/fast");
BENCHMARK(reply<firstReplyBoard, straightforwardChoose>)->Name("FirstReply/straightforward");
BENCHMARK(reply<midGameBoard, chooseMove>)->Name("MidGameReply/fast");
BENCHMARK(reply<midGameBoard, straightforwardChoose>)->Name("MidGameReply/straightforward");

} // namespace

BENCHMARK_MAIN();

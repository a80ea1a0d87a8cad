// Random and fuzzed event streams through the game's real queue, dispatch and idle step, with the rules that must hold after every step.
#ifndef NOUGHTS_TESTS_RELIABILITY_EVENT_HARNESS_H
#define NOUGHTS_TESTS_RELIABILITY_EVENT_HARNESS_H

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game_state.h"

// What a stream went through, so a test can tell it reached every path.
struct StreamStats {
    long eventsPushed;
    long eventsHandled;
    long idleSteps;
    long crossesPlaced;
    long pointerCrosses; // of those, placed by a click or a tap
    long replies;
    long clears;
    long framesWithLine;
    long sessions; // games ended by a quit and started afresh, as a new process would
};

// SDL with the dummy video driver, then the game's screen, pictures (those of
// data/) and a fresh game as the game's own start-up makes them, into start.
// Returns "" or what failed.
std::string openGame(GameState& start);

// The pointer's rule for the events fed from now on (pointer.h); openGame
// sets the build's own.
void choosePointerRule(int rule);

// Pushes the batch into SDL's queue, then runs the game's loop until the queue
// is empty and one idle step has run: each polled event goes through the
// desktop key map and handleEvent, the empty queue through runIdleStep. After
// a quit the game starts afresh from start, as a new process would. Returns ""
// or the first broken rule.
std::string feedBatch(GameState& state, const GameState& start, const std::vector<SDL_Event>& batch,
                      StreamStats& stats);

// Any event SDL 1.2 can deliver, with random contents; pad buttons 0..255,
// keys both mapped and unmapped, and mouse buttons on and off the board come
// often, quit now and then.
SDL_Event randomEvent(std::mt19937& random);

// A batch of events decoded from fuzzer bytes, starting at offset; advances it.
std::vector<SDL_Event> batchFromBytes(const std::uint8_t* data, std::size_t size, std::size_t& offset);

#endif

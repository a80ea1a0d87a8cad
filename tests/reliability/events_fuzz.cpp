// libFuzzer target: fuzzer-chosen event batches through the real queue, dispatch and idle step, aborting on the first broken rule.
//
// Build with clang: cmake -DNOUGHTS_FUZZ=ON -DNOUGHTS_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
// Run: reliability_events_fuzz -max_total_time=600 [corpus-folder]
#include <cstdio>
#include <cstdlib>

#include "event_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static GameState start;
    static std::string error = openGame(start);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    // Each input is one game from start-up, as a fresh process would play it.
    GameState state = start;
    StreamStats stats = {};
    std::size_t offset = 0;
    while (offset < size) {
        std::vector<SDL_Event> batch = batchFromBytes(data, size, offset);
        std::string broken = feedBatch(state, start, batch, stats);
        if (!broken.empty()) {
            std::fprintf(stderr, "broken rule: %s\n", broken.c_str());
            std::abort();
        }
    }
    return 0;
}

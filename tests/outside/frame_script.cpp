// Reads the spy's frame scripts, shared by its scripted events and its virtual pad.
#include "frame_script.h"

#include <cstdlib>

std::vector<std::string> frameItems(const char* script, long frame)
{
    std::vector<std::string> found;
    if (script == nullptr)
        return found;
    std::string steps = script;
    for (std::size_t start = 0; start < steps.size();) {
        std::size_t end = steps.find(';', start);
        if (end == std::string::npos)
            end = steps.size();
        std::string step = steps.substr(start, end - start);
        std::size_t colon = step.find(':');
        // atol stops at the colon, so "5:q" names frame 5, and a step whose text has no leading
        // number counts as frame 0. A step without a colon is ignored.
        if (colon != std::string::npos && std::atol(step.c_str()) == frame) {
            std::string items = step.substr(colon + 1);
            for (std::size_t from = 0; from < items.size();) {
                std::size_t comma = items.find(',', from);
                if (comma == std::string::npos)
                    comma = items.size();
                // An empty item is dropped, so "a,,b" gives a and b.
                if (comma > from)
                    found.push_back(items.substr(from, comma - from));
                from = comma + 1;
            }
        }
        // After the last step this passes the end of the string, which ends the loop.
        start = end + 1;
    }
    return found;
}

// Reads the spy's frame scripts, "N:item,item;N:item...": the items to act on right after frame N.
#pragma once

#include <string>
#include <vector>

// The non-empty items that SCRIPT gives for FRAME, in order; every step naming that frame counts.
std::vector<std::string> frameItems(const char* script, long frame);

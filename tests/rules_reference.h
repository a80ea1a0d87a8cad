// The rules written down as directly as possible, the yardstick of the exhaustive comparisons on the host and on the console.
#ifndef NOUGHTS_TESTS_RULES_REFERENCE_H
#define NOUGHTS_TESTS_RULES_REFERENCE_H

// Plain C++98 with no C++ runtime, so the console toolchain builds it too.
// Trial marks go into the nine-int board and are taken back; the eight lines
// are listed by hand; nothing clever. The mark whose turn follows `mark` is the
// computer's for the player and the player's for any other mark.

int referenceHasLine(int mark, const int* board);
int referenceScore(int mark, int* board);
int referenceChoose(int mark, int* board);

#endif

// The straightforward search, trial marks in the nine-int board and a line test after each: the yardstick for the fast one.
#ifndef NOUGHTS_BENCH_REFERENCE_SEARCH_H
#define NOUGHTS_BENCH_REFERENCE_SEARCH_H

int straightforwardScore(int mark, int* board);
int straightforwardChoose(int mark, int* board);

#endif

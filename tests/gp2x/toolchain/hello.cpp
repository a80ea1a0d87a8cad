// The console toolchain's C++ smoke program: a static constructor and the C library through C++ headers, without the C++ runtime.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
struct Counter { int n; Counter() : n(41) {} };
static Counter counter;
int main()
{
    ++counter.n;
    std::printf("constructed %d %u\n", counter.n, (unsigned)std::strlen("abc"));
    return counter.n == 42 ? 0 : 1;
}

/* The console toolchain's C smoke program: printf, 64-bit division and soft-float arithmetic, run on an emulated ARMv4T core. */
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char **argv)
{
    volatile long long big = 1234567890123LL;
    volatile int d = argc + 6;
    printf("hello %s %d %lld %.2f\n", argc > 1 ? argv[1] : "console", 100 / d, big / d, 1.5 * d);
    return EXIT_SUCCESS;
}

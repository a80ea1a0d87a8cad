/* A guest program whose instruction counts are known by construction, to check the counting plugin. */
#include <stdio.h>

/* spin(n) runs 3n + 2 instructions; nest(d) calls itself d - 1 times deep and
 * runs 5 instructions at each level, 5d in all. Written in assembly so the
 * compiler cannot change the counts. */
__asm__(".text\n"
        ".global spin\n"
        ".type spin, %function\n"
        "spin:\n"
        "  mov r1, #0\n"
        "1: add r1, r1, #1\n"
        "  cmp r1, r0\n"
        "  bne 1b\n"
        "  bx lr\n"
        ".size spin, .-spin\n"
        ".global nest\n"
        ".type nest, %function\n"
        "nest:\n"
        "  push {lr}\n"
        "  subs r0, r0, #1\n"
        "  blne nest\n"
        "  pop {lr}\n"
        "  bx lr\n"
        ".size nest, .-nest\n");

void spin(int n);
void nest(int depth);

int main(void)
{
    /* Through a pointer too: ARMv4T calls that way with mov lr, pc; bx. */
    void (*volatile viaPointer)(int) = spin;
    spin(10);
    viaPointer(100);
    nest(1);
    nest(4);
    puts("selftest done");
    return 0;
}

/* Exercises the libgcc helpers an old-ABI program calls; tests/gp2x/toolchain_smoke.sh compares its output on the emulated console with the host's. */
#include <stdio.h>
#include <string.h>

/* Every value comes through a volatile so that the compiler cannot fold the
   operation away: each line below is a call into libgcc on the console (the
   ARM920T has no divider and no floating point), checked bit for bit against
   the same source compiled for the host. Only operations whose results C
   defines exactly are used. */

static volatile int si[] = {7, -7, 1000003, -2147483647, 3, -1, 65536};
/* 4000000000 and 0xffffffff lie above INT_MAX, so a signed divide in place of the unsigned one
   would print other values. */
static volatile unsigned ui[] = {7u, 4000000000u, 3u, 0xffffffffu, 65537u};
/* Every entry also serves as a divisor, so none may be 0, nor may LLONG_MIN join them, because
   dividing it by -1 overflows. */
static volatile long long sl[] = {1234567890123456789LL, -987654321987LL, 3LL, -1LL, 4294967296LL, 77LL};
/* The first and last entries have the top bit set. None may be 0, for which the clz and ctz
   builtins are undefined. */
static volatile unsigned long long ul[] = {18000000000000000000ULL, 4294967297ULL, 3ULL, 0x8000000000000001ULL};
/* Counts must stay within 0 to 63, as a 64-bit shift by 64 is undefined. 31, 32 and 33 straddle
   the point where bits cross between the two 32-bit halves. */
static volatile int shifts[] = {0, 1, 31, 32, 33, 63};
static volatile int power = 3;
/* The extremes reach the special results: 1e300 squared overflows to infinity, 1e-300 squared
   underflows to zero, and -0.0 shows whether the sign survives. */
static volatile double dv[] = {1.5, -2.25, 1e300, 3.141592653589793, 1e-300, 0.1, -0.0, 123456789.75};
/* 16777217 is 2^24 + 1, which a float cannot hold, so it is stored as 16777216. 1e-38f is
   subnormal. */
static volatile float fv[] = {1.5f, -2.25f, 3.4e38f, 0.1f, 1e-38f, 16777217.0f};

/* Results are printed as bit patterns, 1.5 as 3ff8000000000000, so no decimal rounding hides a
   wrong last bit and 0.0 differs from -0.0. */
static unsigned long long bits_of_double(double d)
{
    unsigned long long u;
    memcpy(&u, &d, sizeof u);
    return u;
}

static unsigned bits_of_float(float f)
{
    unsigned u;
    memcpy(&u, &f, sizeof u);
    return u;
}

/* Builds a quiet NaN from its bits, all exponent bits and the top fraction bit set, without
   relying on any arithmetic to produce one. */
static double nan_value(void)
{
    unsigned long long u = 0x7ff8000000000000ULL;
    double d;
    memcpy(&d, &u, sizeof d);
    return d;
}

/* Works on true arrays only, since a pointer would give the size of the pointer. The cast keeps
   the comparison with the int counters signed. */
#define COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

int main(void)
{
    int i, j;
    /* C truncates toward zero, so -7 and 3 print -2 and -1. */
    for (i = 0; i < COUNT(si); i++)
        for (j = 0; j < COUNT(si); j++)
            if (!(si[i] == -2147483647 && si[j] == -1))
                printf("int %d %d: %d %d\n", si[i], si[j], si[i] / si[j], si[i] % si[j]);
    for (i = 0; i < COUNT(ui); i++)
        for (j = 0; j < COUNT(ui); j++)
            printf("unsigned %u %u: %u %u\n", ui[i], ui[j], ui[i] / ui[j], ui[i] % ui[j]);
    /* The product is taken unsigned because it wraps modulo 2^64, where a signed overflow would be
       undefined. */
    for (i = 0; i < COUNT(sl); i++)
        for (j = 0; j < COUNT(sl); j++)
            printf("long long %lld %lld: %lld %lld %llx %d %d\n", sl[i], sl[j], sl[i] / sl[j], sl[i] % sl[j],
                   (unsigned long long)sl[i] * (unsigned long long)sl[j], sl[i] < sl[j], sl[i] == sl[j]);
    /* 18000000000000000000 < 3 must print 0; a signed comparison would see a negative number and
       print 1. */
    for (i = 0; i < COUNT(ul); i++)
        for (j = 0; j < COUNT(ul); j++)
            printf("unsigned long long %llu %llu: %llu %llu %d\n", ul[i], ul[j], ul[i] / ul[j], ul[i] % ul[j],
                   ul[i] < ul[j]);
    /* The last column shifts the signed value: 0x8000000000000001 by 1 gives 4000000000000000 in
       the logical column and c000000000000000 here. */
    for (i = 0; i < COUNT(ul); i++)
        for (j = 0; j < COUNT(shifts); j++)
            printf("shift %llx %d: %llx %llx %llx\n", ul[i], shifts[j], ul[i] << shifts[j], ul[i] >> shifts[j],
                   (unsigned long long)((long long)ul[i] >> shifts[j]));
    /* ffsll counts from 1 where ctzll counts from 0: the value 3 prints 62 0 2 0 1
       300000000000000. */
    for (i = 0; i < COUNT(ul); i++)
        printf("bits %llx: %d %d %d %d %d %llx\n", ul[i], __builtin_clzll(ul[i]), __builtin_ctzll(ul[i]),
               __builtin_popcountll(ul[i]), __builtin_parityll(ul[i]), __builtin_ffsll((long long)ul[i]),
               (unsigned long long)__builtin_bswap64(ul[i]));
    for (i = 0; i < COUNT(ui); i++)
        printf("bits %x: %d %d %d %d %x\n", ui[i], __builtin_clz(ui[i]), __builtin_ctz(ui[i]),
               __builtin_popcount(ui[i]), __builtin_parity(ui[i]), __builtin_bswap32(ui[i]));
    for (i = 0; i < COUNT(dv); i++) {
        /* Division by either zero is replaced by 0.0, since -0.0 also compares equal to 0.0. */
        for (j = 0; j < COUNT(dv); j++)
            printf("double %llx %llx: %llx %llx %llx %llx %d%d%d%d%d%d\n", bits_of_double(dv[i]),
                   bits_of_double(dv[j]), bits_of_double(dv[i] + dv[j]), bits_of_double(dv[i] - dv[j]),
                   bits_of_double(dv[i] * dv[j]), bits_of_double(dv[j] != 0.0 ? dv[i] / dv[j] : 0.0),
                   dv[i] < dv[j], dv[i] <= dv[j], dv[i] == dv[j], dv[i] != dv[j], dv[i] > dv[j], dv[i] >= dv[j]);
        /* Converting a double outside the integer type's range is undefined, so the guards print 0
           instead: 1e300 gives 0 three times, and -2.25 gives -2, -2 and 0. */
        printf("double %llx: %llx %x %llx %d %lld %llx\n", bits_of_double(dv[i]), bits_of_double(-dv[i]),
               bits_of_float((float)dv[i]), bits_of_double(__builtin_powi(dv[i], power)),
               dv[i] > -2e9 && dv[i] < 2e9 ? (int)dv[i] : 0,
               dv[i] > -9e18 && dv[i] < 9e18 ? (long long)dv[i] : 0LL,
               dv[i] >= 0.0 && dv[i] < 1.8e19 ? (unsigned long long)dv[i] : 0ULL);
    }
    for (i = 0; i < COUNT(fv); i++) {
        /* No entry of fv is zero, so this division needs no guard. */
        for (j = 0; j < COUNT(fv); j++)
            printf("float %x %x: %x %x %x %x %d%d%d%d%d%d\n", bits_of_float(fv[i]), bits_of_float(fv[j]),
                   bits_of_float(fv[i] + fv[j]), bits_of_float(fv[i] - fv[j]), bits_of_float(fv[i] * fv[j]),
                   bits_of_float(fv[i] / fv[j]), fv[i] < fv[j], fv[i] <= fv[j], fv[i] == fv[j], fv[i] != fv[j],
                   fv[i] > fv[j], fv[i] >= fv[j]);
        printf("float %x: %llx %x %x %d %u\n", bits_of_float(fv[i]), bits_of_double((double)fv[i]),
               bits_of_float(-fv[i]), bits_of_float(__builtin_powif(fv[i], power)), fv[i] > -2e9f && fv[i] < 2e9f ? (int)fv[i] : 0,
               fv[i] >= 0.0f && fv[i] < 4e9f ? (unsigned)fv[i] : 0u);
    }
    /* -2147483647 fits a double exactly but needs 31 bits, so as a float it rounds to -2147483648. */
    for (i = 0; i < COUNT(si); i++)
        printf("from int %d: %llx %x\n", si[i], bits_of_double((double)si[i]), bits_of_float((float)si[i]));
    for (i = 0; i < COUNT(ui); i++)
        printf("from unsigned %u: %llx %x\n", ui[i], bits_of_double((double)ui[i]), bits_of_float((float)ui[i]));
    /* 1234567890123456789 needs 61 bits, so here the conversion to double has to round as well. */
    for (i = 0; i < COUNT(sl); i++)
        printf("from long long %lld: %llx %x\n", sl[i], bits_of_double((double)sl[i]), bits_of_float((float)sl[i]));
    for (i = 0; i < COUNT(ul); i++)
        printf("from unsigned long long %llu: %llx %x\n", ul[i], bits_of_double((double)ul[i]),
               bits_of_float((float)ul[i]));
    {
        volatile double nan = nan_value();
        volatile float nanf = (float)nan;
        /* A NaN is unordered, so only != holds: the line reads 000100 000100 1. */
        printf("nan: %d%d%d%d%d%d %d%d%d%d%d%d %d\n", nan < 1.0, nan <= 1.0, nan == nan, nan != nan, nan > 1.0,
               nan >= 1.0, nanf < 1.0f, nanf <= 1.0f, nanf == nanf, nanf != nanf, nanf > 1.0f, nanf >= 1.0f,
               __builtin_isunordered(nan, 1.0));
    }
    return 0;
}

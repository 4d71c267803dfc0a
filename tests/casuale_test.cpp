// The program's generator against the C library's rand, where that is glibc's.
#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include "platform/casuale.h"

// The first draw where our sequence for `seme` parts from rand's, or -1.
static int prima_diversa(unsigned int seme, int estrazioni)
{
    srand(seme);
    semina(seme);
    for (int i = 0; i < estrazioni; i++)
        if (casuale() != rand())
            return i;
    return -1;
}

TEST(Casuale, StessaSequenzaDiGlibc)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "the C library is not glibc: its rand has a sequence of its own";
#else
    // The seeds where the seeding's arithmetic turns: 0 (taken as 1), the
    // sign bit of the signed word glibc seeds from, the ends of the range.
    const unsigned int bordi[] = {0u, 1u, 2u, 127773u, 2147483646u, 2147483647u, 2147483648u,
                                  2147483649u, UINT_MAX - 1, UINT_MAX};
    for (unsigned int seme : bordi)
        EXPECT_EQ(prima_diversa(seme, 1000), -1) << "seme " << seme;
    // 12 000 seeds spread over the whole range, 1 000 draws each.
    const unsigned int quanti = 12000, salto = UINT_MAX / quanti;
    int diversi = 0;
    for (unsigned int k = 0; k < quanti && diversi < 5; k++) {
        unsigned int seme = k * salto + k % 977;
        int i = prima_diversa(seme, 1000);
        diversi += i >= 0;
        EXPECT_EQ(i, -1) << "seme " << seme;
    }
#endif
}

TEST(Casuale, UnSemeRiparteDaCapo)
{
    semina(1);
    int attese[5];
    for (int& a : attese)
        a = casuale();
    // Seeding again starts the sequence again, and the draws stay in range.
    semina(1);
    for (int a : attese) {
        int c = casuale();
        EXPECT_EQ(c, a);
        EXPECT_GE(c, 0);
        EXPECT_LE(c, CASUALE_MASSIMO);
    }
#ifdef __GLIBC__
    EXPECT_EQ(attese[0], 1804289383);  // glibc's first rand() of a fresh process
#endif
}

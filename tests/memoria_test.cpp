// Big blocks of memory: contents kept and new bytes zero across resizes, on
// either side of the large-page size; blocks cut one after the other from
// the reservation, their room cut again zeroed, from any thread.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>
#include "platform/memoria.h"

// Block of n bytes from blocco_nuovo or a resize: the first `pieni` bytes
// hold their index's low byte, the rest are zero.
static bool come_atteso(const unsigned char* p, size_t n, size_t pieni)
{
    for (size_t i = 0; i < n; i++)
        if (p[i] != (i < pieni ? static_cast<unsigned char>(i * 7) : 0))
            return false;
    return true;
}

static void riempi(unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        p[i] = static_cast<unsigned char>(i * 7);
}

TEST(Memoria, ResizeKeepsTheBytesAndZeroesTheNewOnes)
{
    const size_t piccolo = 1000, medio = BLOCCO_MEDIO + 10, grande = BLOCCO_GRANDE, enorme = (size_t(5) << 20) + 3;
    struct caso {
        size_t da, a;
    } casi[] = {
        {piccolo, 3 * piccolo},  // on the heap both
        {piccolo, medio},        // heap to the reservation
        {medio, piccolo},        // and back
        {medio, enorme},
        {piccolo, enorme},       // heap to mapped
        {enorme, piccolo},       // mapped to heap
        {grande, grande + 10},   // within the large page already mapped
        {grande + 10, grande},   // the same, shorter: the bytes cut off read as zero when grown back
        {enorme, grande},        // mapped, fewer large pages
        {grande, enorme},        // mapped, more large pages
    };
    // Each case also with a block cut after it, so that it is not the last
    // one of the reservation, and with one cut after the first resize.
    for (int sotto = 0; sotto < 3; sotto++)
        for (const caso& c : casi) {
            SCOPED_TRACE(testing::Message() << c.da << " -> " << c.a << ", block after it " << sotto);
            unsigned char* p = static_cast<unsigned char*>(blocco_nuovo(c.da));
            ASSERT_NE(p, nullptr);
            void* dopo = sotto == 1 ? blocco_nuovo(grande) : nullptr;
            EXPECT_TRUE(come_atteso(p, c.da, 0));
            riempi(p, c.da);
            p = static_cast<unsigned char*>(blocco_ridimensionato(p, c.da, c.a));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(come_atteso(p, c.a, std::min(c.da, c.a)));
            if (sotto == 2)
                dopo = blocco_nuovo(grande);
            // Grown back, then further: the bytes past the kept ones are
            // zero, including any cut off.
            const size_t indietro = std::max(c.da, c.a);
            p = static_cast<unsigned char*>(blocco_ridimensionato(p, c.a, indietro));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(come_atteso(p, indietro, std::min(c.da, c.a)));
            p = static_cast<unsigned char*>(blocco_ridimensionato(p, indietro, c.a + c.da));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(come_atteso(p, c.a + c.da, std::min(c.da, c.a)));
            rendi_blocco(p, c.a + c.da);
            rendi_blocco(dopo, grande);
        }
}

TEST(Memoria, LargeBlocksAreAlignedAndShortenedToWholeLargePages)
{
    // Too big for the reservation: a mapping of its own (only the pages written cost).
    const size_t pagina = size_t(2) << 20, n = CAVA_BYTE + 5;
    unsigned char* p = static_cast<unsigned char*>(blocco_nuovo(n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % pagina, 0u);
    p[n - 1] = 1;  // the whole size is there
    size_t resta = accorcia_blocco(p, n, pagina + 1);
    EXPECT_EQ(resta, pagina + 1);
    p[pagina] = 2;  // the large page holding the bytes kept is kept whole
    p[2 * pagina - 1] = 3;
    rendi_blocco(p, resta);
    // A heap block is left as it was.
    unsigned char* q = static_cast<unsigned char*>(blocco_nuovo(100));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(accorcia_blocco(q, 100, 10), 100u);
    q[99] = 1;
    rendi_blocco(q, 100);
    EXPECT_EQ(accorcia_blocco(nullptr, 0, 0), 0u);
    rendi_blocco(nullptr, 0);
}

static size_t in_pagine(size_t n)
{
    return (n + 4095) / 4096 * 4096;
}

// Big blocks lie one after the other; the room of one given back is cut
// again, zeroed, once the blocks after it have gone too; the last block
// shortened leaves its room past the bytes kept to the next.
TEST(Memoria, BigBlocksAreCutOneAfterAnotherAndTheirRoomAgainZeroed)
{
    const size_t n = BLOCCO_GRANDE + 1000;
    unsigned char* a = static_cast<unsigned char*>(blocco_nuovo(n));
    unsigned char* b = static_cast<unsigned char*>(blocco_nuovo(n));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b, a + in_pagine(n)) << "the reservation is missing: the address space is limited?";
    riempi(a, n);
    riempi(b, n);
    rendi_blocco(a, n);  // under b: its room waits
    unsigned char* c = static_cast<unsigned char*>(blocco_nuovo(n));
    EXPECT_EQ(c, b + in_pagine(n));
    rendi_blocco(c, n);
    rendi_blocco(b, n);
    unsigned char* d = static_cast<unsigned char*>(blocco_nuovo(2 * n));
    EXPECT_EQ(d, a);
    EXPECT_TRUE(come_atteso(d, 2 * n, 0));
    // Shortened, the last block leaves the rest of its room to the next.
    riempi(d, 2 * n);
    const size_t resta = accorcia_blocco(d, 2 * n, 1000);
    EXPECT_EQ(resta, BLOCCO_GRANDE);
    unsigned char* e = static_cast<unsigned char*>(blocco_nuovo(n));
    EXPECT_EQ(e, d + in_pagine(BLOCCO_GRANDE));
    EXPECT_TRUE(come_atteso(e, n, 0));
    EXPECT_TRUE(come_atteso(d, 1000, 1000));
    rendi_blocco(e, n);
    rendi_blocco(d, resta);
}

// Threads cutting and giving back blocks at once each get a zeroed block of
// their own: none is handed out twice, none holds another's bytes.
TEST(Memoria, BlocksCutFromManyThreadsAreZeroedAndTheirOwn)
{
    const int fili = 8, giri = 150;
    std::vector<int> errori(fili, 0);
    std::vector<std::thread> lavori;
    for (int f = 0; f < fili; f++)
        lavori.emplace_back([f, &errori] {
            unsigned int s = 12345u + 77u * static_cast<unsigned int>(f);
            for (int g = 0; g < giri; g++) {
                s = s * 1103515245u + 12345u;
                const size_t n = BLOCCO_GRANDE + (s >> 8) % (size_t(768) << 10);
                unsigned char* p = static_cast<unsigned char*>(blocco_nuovo(n));
                if (!p) {
                    errori[f]++;
                    continue;
                }
                for (size_t i = 0; i < n; i += 509)
                    errori[f] += p[i] != 0;
                errori[f] += p[n - 1] != 0;
                memset(p, f + 1, n);
                std::this_thread::yield();
                for (size_t i = 0; i < n; i += 509)
                    errori[f] += p[i] != f + 1;
                rendi_blocco(p, n);
            }
        });
    for (std::thread& t : lavori)
        t.join();
    for (int f = 0; f < fili; f++)
        EXPECT_EQ(errori[f], 0) << "thread " << f;
}

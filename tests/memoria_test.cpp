// Big blocks of memory: contents kept and new bytes zero across resizes, on either side of the large-page size.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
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
    const size_t piccolo = 1000, grande = BLOCCO_GRANDE, enorme = (size_t(5) << 20) + 3;
    struct caso {
        size_t da, a;
    } casi[] = {
        {piccolo, 3 * piccolo},  // on the heap both
        {piccolo, enorme},       // heap to mapped
        {enorme, piccolo},       // mapped to heap
        {grande, grande + 10},   // within the large page already mapped
        {grande + 10, grande},   // the same, shorter: the bytes cut off read as zero when grown back
        {enorme, grande},        // mapped, fewer large pages
        {grande, enorme},        // mapped, more large pages
    };
    for (const caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.da << " -> " << c.a);
        unsigned char* p = static_cast<unsigned char*>(blocco_nuovo(c.da));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(come_atteso(p, c.da, 0));
        riempi(p, c.da);
        p = static_cast<unsigned char*>(blocco_ridimensionato(p, c.da, c.a));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(come_atteso(p, c.a, std::min(c.da, c.a)));
        // Grown again: the bytes past the kept ones are zero, including any cut off.
        p = static_cast<unsigned char*>(blocco_ridimensionato(p, c.a, c.a + c.da));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(come_atteso(p, c.a + c.da, std::min(c.da, c.a)));
        rendi_blocco(p, c.a + c.da);
    }
}

TEST(Memoria, LargeBlocksAreAlignedAndShortenedToWholeLargePages)
{
    const size_t pagina = size_t(2) << 20, n = 3 * pagina + 5;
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

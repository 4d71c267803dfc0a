// The word table built from small dictionary files.
#include <gtest/gtest.h>
#include <string>
#include "dorvelta/dizionario.h"
#include "dorvelta/usate.h"
#include "tests/aiuto.h"

static std::string parola_di(unsigned int w)
{
    return std::string(lettere_di(w), lunghezza[w]);
}

TEST(Dizionario, TwoWordsWithCrLf)
{
    ASSERT_EQ(carica_testo("CASA\r\nALBERO\r\n"), 1);
    EXPECT_EQ(numeroparole, 2u);
    EXPECT_EQ(lunghezza[0], 4);
    EXPECT_EQ(lunghezza[1], 6);
    EXPECT_EQ(maxlung, 6u);
    EXPECT_EQ(parola_di(0), "CASA");
    EXPECT_EQ(parola_di(1), "ALBERO");
    EXPECT_EQ(parolausata[0] + parolausata[1], 0);
}

TEST(Dizionario, LinesAndTheirLengths)
{
    // Each line's expected length: what is never placed has length 0.
    const std::string righe[] = {
        "CASA\n",              // plain line feed
        "\r\n",                // empty line
        "citt\x85\r\n",        // lower-case and high bytes are letters
        " CASA\r\n",           // non-letter before the last letter
        "CA SA\r\n",           // the same inside the word
        "PANE \r\n",           // trailing non-letters are fine
        "[\\]^_`{|}~\x7f\n",   // punctuation above 0x40 counts as letters
        "1234\r\n",            // digits are not letters
    };
    const int attese[] = {4, 0, 5, 0, 0, 4, 11, 0};
    std::string testo;
    for (const auto& r : righe)
        testo += r;
    ASSERT_EQ(carica_testo(testo + "CODA"), 1);  // a last line without line feed is no word
    ASSERT_EQ(numeroparole, 8u);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(lunghezza[i], attese[i]) << "line " << i;
    EXPECT_EQ(maxlung, 11u);
    EXPECT_EQ(parola_di(2), "citt\x85");
}

TEST(Dizionario, OverlongLinesAreNeverPlaced)
{
    for (int lettere : {127, 128, 255, 256, 300}) {
        ASSERT_EQ(carica_testo("CASA\r\n" + std::string(lettere, 'A') + "\r\nALBERO\r\n"), 1);
        EXPECT_EQ(numeroparole, 3u);
        if (lettere <= LETTERE_MASSIME) {
            EXPECT_EQ(lunghezza[1], lettere);
            EXPECT_EQ(maxlung, static_cast<unsigned>(lettere));
        } else {
            EXPECT_EQ(lunghezza[1], 0) << lettere;
            EXPECT_EQ(maxlung, 6u) << lettere;
        }
        EXPECT_EQ(parola_di(2), "ALBERO");
    }
}

TEST(Dizionario, UnusableDictionariesAreRefused)
{
    EXPECT_EQ(carica_testo(""), 0);
    EXPECT_EQ(numeroparole, 0u);
    EXPECT_EQ(carica_testo("CASA ALBERO"), 0);
    EXPECT_EQ(carica_testo("RE\r\nOCA\r\nTE\r\n"), 0);
    EXPECT_EQ(carica_testo(" CASA\r\nOCA\r\n"), 0);
}

TEST(Dizionario, ManyLinesAcrossReadBlocks)
{
    std::string testo;
    for (int i = 0; i < 30000; i++)
        testo += (i % 3 == 0 ? "ALBERO\r\n" : "CASA\n");
    ASSERT_EQ(carica_testo(testo), 1);
    ASSERT_EQ(numeroparole, 30000u);
    for (unsigned int i = 0; i < numeroparole; i++)
        ASSERT_EQ(parola_di(i), i % 3 == 0 ? "ALBERO" : "CASA") << i;
}

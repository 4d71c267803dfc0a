// The word table built from small dictionary files.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "dorvelta/dizionario.h"
#include "dorvelta/lettura.h"
#include "dorvelta/usate.h"
#include "tests/aiuto.h"
#include "tests/cartella.h"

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

// The words of the loaded table, each as its letters.
static std::vector<std::string> parole_caricate()
{
    std::vector<std::string> parole;
    for (unsigned int w = 0; w < numeroparole; w++)
        parole.push_back(parola_di(w));
    return parole;
}

TEST(Dizionario, ABigFileReadInSlicesOnThreads)
{
    std::string testo;
    for (int i = 0; i < 3000; i++)
        testo += std::string(1 + i % 9, static_cast<char>('A' + i % 26)) + (i % 5 ? "\r\n" : "\n");
    testo += "CODA";  // bytes after the last line feed
    cartella_provvisoria cartella;
    const std::string nome = cartella.percorso + "/grande.txt";
    scrivi_file(nome, testo);
    // From the start, and from part way in (the stream's place is where reading begins).
    for (long da : {0L, 1001L}) {
        SCOPED_TRACE(da);
        lettura_fetta_minima = size_t(1) << 30;
        ASSERT_EQ(carica_testo(testo.substr(static_cast<size_t>(da))), 1);
        const std::vector<std::string> attese = parole_caricate();
        lettura_fetta_minima = 700;  // several slices
        FILE* f = fopen(nome.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fseek(f, da, SEEK_SET), 0);
        ASSERT_EQ(carica_dizionario(nome.c_str(), f), 1);
        EXPECT_EQ(byte_letti, testo.size() - static_cast<size_t>(da));
        EXPECT_EQ(memcmp(testo_letto, testo.data() + da, byte_letti), 0);
        EXPECT_TRUE(parole_caricate() == attese);
        chiudi_dizionario();
    }
}

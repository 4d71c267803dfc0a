// UTF-8 dictionaries: detection, characters read as code-page-437 letters, the grid written back.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/vocabolario/utf8.h"
#include "tests/aiuto.h"

static std::string parola_di(unsigned int w)
{
    return std::string(lettere_di(w), lunghezza[w]);
}

TEST(Utf8, DetectionDecidesHowTheFileIsRead)
{
    struct caso {
        const char* nome;
        std::string testo;
        int utf8;
        int lunghezza_prima;  // length of the first line
    } casi[] = {
        {"pure ASCII", "CASA\r\nALBERO\r\n", 0, 4},
        {"UTF-8 accent", "citt\xc3\xa0\r\nALBERO\r\n", 1, 5},
        {"lone high byte", "citt\xe0\r\nALBERO\r\n", 0, 5},
        {"UTF-8 then a stray byte", "citt\xc3\xa0\r\nALB\x85RO\r\n", 0, 6},
        {"overlong form", "citt\xc3\xa0\r\n\xc0\xa1\r\nALBERO\r\n", 0, 6},
        {"surrogate", "citt\xc3\xa0\r\n\xed\xa0\x80\r\nALBERO\r\n", 0, 6},
        {"beyond U+10FFFF", "citt\xc3\xa0\r\n\xf4\x90\x80\x80\r\nALBERO\r\n", 0, 6},
        {"cut short at the end", "citt\xc3\xa0\r\nALBERO\r\n\xc3", 0, 6},
        {"cut short after the last line", "citt\xc3\xa0\r\nALBERO\r\nCODA\xe2\x82", 0, 6},
    };
    for (const auto& c : casi) {
        ASSERT_EQ(carica_testo(c.testo), 1) << c.nome;
        EXPECT_EQ(dizionario_utf8, c.utf8) << c.nome;
        EXPECT_EQ(lunghezza[0], c.lunghezza_prima) << c.nome;
    }
}

TEST(Utf8, CharactersBecomeCodePage437Letters)
{
    const std::string righe[] = {
        "citt\xc3\xa0\r\n",             // à -> 0x85
        "perch\xc3\xa9\n",              // é -> 0x82
        "\xc3\x88RA\r\n",               // È: code page 437 has no capital E grave, è -> 0x8A
        "stra\xc3\x9f" "e\r\n",         // ß -> 0xE1
        "\xc5\x93uvre\r\n",             // œ is missing
        "casa\xe2\x82\xac\r\n",         // a trailing € is missing too
        "\xc2\xa3ira\r\n",              // £ is in code page 437 but is no letter
        "\xce\xb1lfa\r\n",              // nor is the maths block's alpha
        "CA\xc3\xa0 SA\r\n",            // a non-letter inside the word, as before
        "ni\xc3\xb1o \r\n",             // trailing non-letters, as before
        "\xf0\x9f\x98\x80\r\n",         // four-byte character
    };
    const int attese[] = {5, 6, 3, 6, 0, 0, 0, 0, 0, 4, 0};
    std::string testo;
    for (const auto& r : righe)
        testo += r;
    ASSERT_EQ(carica_testo(testo), 1);
    ASSERT_EQ(dizionario_utf8, 1);
    ASSERT_EQ(numeroparole, 11u);
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(lunghezza[i], attese[i]) << "line " << i;
    EXPECT_EQ(maxlung, 6u);
    EXPECT_EQ(parola_di(0), "citt\x85");
    EXPECT_EQ(parola_di(1), "perch\x82");
    EXPECT_EQ(parola_di(2), "\x8aRA");
    EXPECT_EQ(parola_di(3), "stra\xe1" "e");
    EXPECT_EQ(parola_di(9), "ni\xa4o");
}

TEST(Utf8, SequenceAcrossReadBlocks)
{
    // The reader takes the file in blocks of 64 KiB; put an "à" across the
    // first boundary and check every word after it.
    std::string testo(65535 - 6, 'X');
    testo += "\r\nabcd\xc3\xa0\r\n";  // the first line is too long and never placed
    for (int i = 0; i < 2000; i++)
        testo += "citt\xc3\xa0\r\n";
    ASSERT_EQ(testo.substr(65535, 2), "\xc3\xa0");
    ASSERT_EQ(carica_testo(testo), 1);
    ASSERT_EQ(dizionario_utf8, 1);
    EXPECT_EQ(parola_di(1), "abcd\x85");
    for (unsigned int i = 2; i < numeroparole; i++)
        ASSERT_EQ(parola_di(i), "citt\x85") << i;
}

// Writes a 5 by 5 grid holding "=" and the byte 0x85 through the result file.
static std::string risultato_con(const std::string& dizionario)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    std::string nome = cartella + "/dizio.txt", uscita = cartella + "/output.txt";
    scrivi_file(nome, dizionario);
    FILE* f = fopen(nome.c_str(), "rb");
    EXPECT_EQ(carica_dizionario(nome.c_str(), f), 1);
    prepara_ricerca();
    dimensione = 5;
    inizializza();
    azzera_usate();
    for (int x = 1; x <= 5; x++)
        for (int y = 1; y <= 5; y++)
            griglia[x][y] = 'A';
    griglia[1][1] = 0x85;
    griglia[5][1] = BLOCCATA;
    griglia[2][5] = 0x8a;
    segna_usata(0);
    output = uscita.c_str();
    testing::internal::CaptureStdout();
    EXPECT_EQ(scrivi_risultato(nome.c_str()), 1);
    testing::internal::GetCapturedStdout();
    output = "output.txt";
    return leggi_file(uscita);
}

TEST(Utf8, GridWrittenBackAsTheDictionaryWasRead)
{
    std::string atteso =
        std::string(" \xc3\xa0  A  A  A  = \r\n") +
        " A  A  A  A  A \r\n A  A  A  A  A \r\n A  A  A  A  A \r\n"
        " A  \xc3\xa8  A  A  A \r\n\r\ncitt\xc3\xa0\r\n";
    EXPECT_EQ(risultato_con("citt\xc3\xa0\r\nALBERO\r\n"), atteso);

    std::string byte = std::string(" \x85  A  A  A  = \r\n") +
                       " A  A  A  A  A \r\n A  A  A  A  A \r\n A  A  A  A  A \r\n"
                       " A  \x8a  A  A  A \r\n\r\ncitt\x85\r\n";
    EXPECT_EQ(risultato_con("citt\x85\r\nALBERO\r\n"), byte);
}

TEST(Utf8, DecodeAndEncode)
{
    for (uint32_t u : {0x41u, 0xE0u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFFu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
        std::string s;
        accoda_utf8(&s, u);
        size_t p = 0;
        EXPECT_EQ(decodifica_utf8(s, &p), static_cast<long>(u)) << std::hex << u;
        EXPECT_EQ(p, s.size());
    }
    for (const char* male : {"\x80", "\xc3", "\xe2\x82", "\xc0\xa0", "\xed\xa0\x80", "\xff"}) {
        size_t p = 0;
        EXPECT_EQ(decodifica_utf8(male, &p), -1) << male;
        EXPECT_EQ(p, 0u);
    }
}

// The word table built from small dictionary files.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/vocabolario/lettura.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/vocabolario/utf8.h"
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
        "[\\]^_`{|}~\n",       // punctuation above 0x40 counts as letters
        "1234\r\n",            // digits are not letters
        "CASA\x7f\n",          // DEL is no letter: the line is never placed
        "\x7f" "CASA\n",
    };
    const int attese[] = {4, 0, 5, 0, 0, 4, 10, 0, 0, 0};
    std::string testo;
    for (const auto& r : righe)
        testo += r;
    testing::internal::CaptureStdout();
    ASSERT_EQ(carica_testo(testo + "CODA"), 1);  // a last line without line feed is no word
    EXPECT_NE(testing::internal::GetCapturedStdout().find("caratteri di controllo, mai usate: 2."),
              std::string::npos);
    ASSERT_EQ(numeroparole, 10u);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(lunghezza[i], attese[i]) << "line " << i;
    EXPECT_EQ(maxlung, 10u);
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

// What a load leaves: the words' letters (empty for a line never placed),
// the longest, and how the file is read.
struct tabella_caricata {
    std::vector<std::string> parole;
    unsigned int massimo;
    int utf8;
    bool operator==(const tabella_caricata& altra) const
    {
        return parole == altra.parole && massimo == altra.massimo && utf8 == altra.utf8;
    }
};

static tabella_caricata caricata(const std::string& testo)
{
    EXPECT_EQ(carica_testo(testo), 1);
    return {parole_caricate(), maxlung, dizionario_utf8};
}

TEST(Dizionario, ScannedInStretchesOnThreadsAsInOne)
{
    // Lines of every kind, many of them, so that the stretches fall everywhere.
    const std::string righe[] = {"CASA\r\n", "citt\xc3\xa0\r\n", "perch\xc3\xa9\n", "AB CA\r\n", "ni\xc3\xb1o \r\n",
                           "\r\n", "ALBERO\n", "\xe2\x82\xac" "URO\r\n", std::string(130, 'Z') + "\n", "\n"};
    std::string utf8;
    unsigned int s = 3;
    for (int i = 0; i < 4000; i++) {
        s = s * 1103515245u + 12345u;
        utf8 += righe[(s >> 8) % (sizeof righe / sizeof righe[0])];
    }
    struct caso {
        const char* nome;
        std::string testo;
        int utf8;
    } casi[] = {
        {"UTF-8", utf8 + "CODA", 1},
        {"UTF-8 with a stray byte near the end", utf8 + "ALB\x85RO\r\n" + utf8.substr(0, 300), 0},
        {"UTF-8 cut short at the end", utf8 + "CODA\xe2\x82", 0},
        {"UTF-8 with a sequence broken near the end", utf8 + "CITT\xc3" "A\r\n" + utf8.substr(0, 300), 0},
        {"Latin-1", "citt\xe0\r\nPERCH\xc9\r\n" + std::string(30000, 'A') + "\r\nCASA\r\n", 0},
    };
    for (const caso& c : casi) {
        SCOPED_TRACE(c.nome);
        dizionario_byte_per_tratto = 0;
        const tabella_caricata una = caricata(c.testo);
        EXPECT_EQ(una.utf8, c.utf8);
        dizionario_byte_per_tratto = 1000;
        EXPECT_TRUE(caricata(c.testo) == una);
        dizionario_byte_per_tratto = 3;  // a stretch a line, or about
        EXPECT_TRUE(caricata(c.testo) == una);
    }
}

TEST(Dizionario, Utf8LettersAtEveryPlaceOfTheScansBlocks)
{
    // Runs of plain letters of every length before an accented letter: its
    // two bytes fall at every place of a 64-byte block, and the words run
    // on past the longest that can be placed.
    std::string testo;
    std::vector<std::string> attese;
    for (int k = 0; k < 130; k++) {
        testo += std::string(static_cast<size_t>(k), 'a') + "\xc3\xa0" "b\n";
        attese.push_back(k + 2 <= LETTERE_MASSIME ? std::string(static_cast<size_t>(k), 'a') + "\x85" "b" : "");
    }
    const tabella_caricata buona = caricata(testo);
    EXPECT_EQ(buona.utf8, 1);
    EXPECT_TRUE(buona.parole == attese);
    // One bad sequence after them all, at every place of a block, and the file is no UTF-8.
    for (const char* cattiva : {"\xc3" "a", "\xa0", "\xc0\x80", "\xe2\x82", "\xc3\xa0\xa0", "\xdf"}) {
        for (size_t posto = 0; posto < 64; posto++) {
            const size_t prima = (posto + 64 - testo.size() % 64) % 64;
            const std::string altro = testo + std::string(prima, 'z') + cattiva + "\n";
            EXPECT_EQ(caricata(altro).utf8, 0) << cattiva << " at " << posto;
        }
    }
}

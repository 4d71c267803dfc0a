// The printable puzzle: word order, word paths, file names, and the drawn pages' text.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/uscite/pagine.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/usate.h"
#include "tests/aiuto.h"

TEST(Pagine, WordsInAlphabeticalOrderAccentsBesideTheirBase)
{
    ASSERT_EQ(carica_testo("zeta\r\n\xc3\xa0ncora\r\nancora\r\nabete\r\n\xc3\xa9lite\r\nelica\r\n"
                           "citt\xc3\xa0\r\ncittadino\r\nOCA\r\nstra\xc3\x9f" "e\r\n"),
              1);
    dimensione = 5;
    inizializza();
    azzera_usate();
    for (unsigned int w = 0; w < numeroparole; w++)
        if (w != 8)  // OCA is not in the grid
            segna_usata(w);
    componi_gioco();
    raccogli_parole();
    const char* attese[] = {"ABETE", "ANCORA", "\xc3\x80NCORA", "CITT\xc3\x80", "CITTADINO",
                            "ELICA", "\xc3\x89LITE", ("STRA\xc3\x9f" "E"), "ZETA"};
    ASSERT_EQ(parole_stampate.size(), 9u);
    for (size_t i = 0; i < 9; i++)
        EXPECT_EQ(parole_stampate[i].lettere, attese[i]) << i;
}

TEST(Pagine, EachWordsEndsSpanItsLetters)
{
    for (unsigned int s : {3u, 17u, 2024u}) {
        ASSERT_EQ(carica_testo(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt")), 1);
        dimensione = 8;
        soluzione = 6;
        srand(s);
        testing::internal::CaptureStdout();
        ASSERT_EQ(esegui_generazione(), 1);
        testing::internal::GetCapturedStdout();
        componi_gioco();
        raccogli_parole();
        size_t usate = 0;
        for (unsigned int w = 0; w < numeroparole; w++)
            usate += parolausata[w];
        ASSERT_EQ(parole_stampate.size(), usate);
        for (const parola_stampata& p : parole_stampate) {
            // Read the grid from one end to the other, in either direction.
            int dx = (p.x1 > p.x0) - (p.x1 < p.x0), dy = (p.y1 > p.y0) - (p.y1 < p.y0);
            std::string avanti, indietro;
            for (int x = p.x0, y = p.y0;; x += dx, y += dy) {
                avanti += lettera_stampata(griglia[x][y]);
                indietro = lettera_stampata(griglia[x][y]) + indietro;
                if (x == p.x1 && y == p.y1)
                    break;
                ASSERT_LE(avanti.size(), 20u) << p.lettere;
            }
            EXPECT_TRUE(avanti == p.lettere || indietro == p.lettere) << p.lettere << " " << avanti;
        }
    }
}

TEST(Pagine, AnswerKeyFileName)
{
    const char* casi[][2] = {{"gioco.svg", "gioco-soluzione.svg"},
                             {"a/b.c/gioco", "a/b.c/gioco-soluzione"},
                             {"gioco.v2.png", "gioco.v2-soluzione.png"},
                             {"cartella/.nascosto", "cartella/.nascosto-soluzione"},
                             {"gioco", "gioco-soluzione"}};
    for (const auto& c : casi)
        EXPECT_EQ(nome_seconda_pagina(c[0]), c[1]);
}

static bool pdftotext_presente()
{
    return system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The words listed in a JSON export, as they stand between the quotes.
static std::vector<std::string> parole_elencate(const std::string& json)
{
    std::vector<std::string> parole;
    const std::string campo = "{\"parola\": \"";
    for (size_t p = json.find(campo); p != std::string::npos; p = json.find(campo, p + 1)) {
        size_t da = p + campo.size();
        parole.push_back(json.substr(da, json.find('"', da) - da));
    }
    return parole;
}

// Page n of the PDF as text.
static std::string testo_pagina(const std::string& cartella, int n)
{
    std::string comando = "cd '" + cartella + "' && pdftotext -enc UTF-8 -f " + std::to_string(n) + " -l " +
                          std::to_string(n) + " p.pdf pagina.txt";
    EXPECT_EQ(system(comando.c_str()), 0);
    return leggi_file(cartella + "/pagina.txt");
}

TEST(Pagine, DrawnPagesHoldEveryListedWordAndThePhraseAsWritten)
{
    std::string dizionario;
    for (const char* w : {"citt\xc3\xa0", "perch\xc3\xa9", "caff\xc3\xa8", "virt\xc3\xb9",
                          "per\xc3\xb2"})
        dizionario += std::string(w) + "\r\n";
    dizionario += leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", dizionario);
    std::string uscita;
    int stato = esegui_programma(cartella,
                                 "-l 9 --frase 'Viva la met\xc3\xa0' --seme 11 --pdf p.pdf "
                                 "--svg p.svg --png p.png --json p.json --titolo 'Giochi d\xe2\x80\x99" "estate'",
                                 "", &uscita);
    if (!stampa_disponibile()) {
        EXPECT_EQ(stato, 1);
        EXPECT_NE(uscita.find("senza cairo"), std::string::npos);
        GTEST_SKIP() << "built without cairo";
    }
    ASSERT_EQ(stato, 0) << uscita;
    EXPECT_NE(uscita.find("\nIl gioco da stampare \xc3\xa8 nel file: p.pdf\n"), std::string::npos);
    EXPECT_NE(uscita.find("nei file: p.svg e p-soluzione.svg\n"), std::string::npos);
    EXPECT_EQ(leggi_file(cartella + "/p.png").substr(1, 3), "PNG");
    EXPECT_EQ(leggi_file(cartella + "/p-soluzione.png").substr(1, 3), "PNG");
    EXPECT_NE(leggi_file(cartella + "/p-soluzione.svg").find("<svg"), std::string::npos);
    EXPECT_EQ(leggi_file(cartella + "/p.pdf").substr(0, 5), "%PDF-");
    if (!pdftotext_presente()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    std::string uno = testo_pagina(cartella, 1), due = testo_pagina(cartella, 2);
    std::vector<std::string> parole = parole_elencate(leggi_file(cartella + "/p.json"));
    ASSERT_GT(parole.size(), 5u);
    for (const std::string& w : parole)
        EXPECT_NE(uno.find(w), std::string::npos) << w;
    EXPECT_NE(uno.find("Giochi d\xe2\x80\x99" "estate"), std::string::npos) << uno;
    EXPECT_NE(uno.find("Parole da trovare: " + std::to_string(parole.size())), std::string::npos) << uno;
    EXPECT_NE(uno.find("(4, 2, 4)"), std::string::npos) << uno;
    EXPECT_EQ(uno.find("seme"), std::string::npos) << "the seed is for the setter, on the key";
    EXPECT_NE(due.find("Soluzione: VIVA LA MET\xc3\x80"), std::string::npos) << due;
    EXPECT_NE(due.find("seme 11 \xc2\xb7 vocabolario normale"), std::string::npos) << due;
    std::string comando = "cd '" + cartella + "' && pdfinfo p.pdf > info.txt 2>&1";
    if (system(comando.c_str()) == 0) {
        EXPECT_NE(leggi_file(cartella + "/info.txt").find("Giochi d\xe2\x80\x99" "estate"), std::string::npos)
            << leggi_file(cartella + "/info.txt");
    }
}

TEST(Pagine, CountsTakeTheSingularAndCellsWithoutAPhraseAreLeftToTheSetter)
{
    if (!stampa_disponibile() || !pdftotext_presente())
        GTEST_SKIP() << "built without cairo or pdftotext is not installed";
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    std::string uscita;
    ASSERT_EQ(esegui_programma(cartella, "-l 5 --frase '\xc3\xa8!' --seme 2 --pdf p.pdf", "", &uscita), 0) << uscita;
    std::string uno = testo_pagina(cartella, 1), due = testo_pagina(cartella, 2);
    EXPECT_NE(uno.find("la lettera rimasta d\xc3\xa0 la soluzione: (1)."), std::string::npos) << uno;
    EXPECT_NE(due.find("Soluzione: \xc3\x88!"), std::string::npos) << due;
    EXPECT_NE(due.find("1 lettera (1), evidenziata"), std::string::npos) << due;
    ASSERT_EQ(esegui_programma(cartella, "-l 6 -s 3 --seme 2 --pdf p.pdf", "", &uscita), 0) << uscita;
    uno = testo_pagina(cartella, 1);
    due = testo_pagina(cartella, 2);
    for (const char* pretesa : {"soluzione", "rimast"})
        EXPECT_EQ(uno.find(pretesa), std::string::npos) << pretesa << "\n" << uno;
    EXPECT_NE(due.find("Le 3 caselle evidenziate sono vuote"), std::string::npos) << due;
}

// Control characters (NUL, C0, DEL, C1) in what the setter gives: never a
// letter of the grid, the JSON or the page; a phrase or a title holding one
// is refused, a word list's line holding one is left out and counted.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/vocabolario/cache.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "platform/casuale.h"
#include "tests/aiuto.h"

static const char* const PAROLE[] = {"CASA", "ALBERO", "PANE", "LUNA", "SOLE", "MARE", "ORSO",
                                     "RANA", "ARCO", "NASO", "SALE", "LANA", "CANE", "OCA",
                                     "RAME", "REMO", "NOTA", "ROSA", "MELA", "PERA"};

// The twenty words, each followed by its copy with `controllo` after two letters.
static std::string con_controlli(const std::string& controllo)
{
    std::string d;
    for (const char* p : PAROLE) {
        const std::string w = p;
        d += w + "\r\n" + w.substr(0, 2) + controllo + w.substr(2) + "\r\n";
    }
    return d;
}

static bool ha_controlli(const std::string& testo)
{
    for (const char* c : {"\x7f", "\\u007f", "\xc2\x85", "\\u0085", "\x85"})
        if (testo.find(c) != std::string::npos)
            return true;
    return false;
}

// A dictionary line with a control character that would read as a letter is
// never laid: from the text and from the tables kept for the next run alike.
TEST(Controlli, DictionaryLinesWithAControlCharacterAreNeverLaid)
{
    struct caso {
        const char* descrizione;
        std::string dizionario;
        const char* opzioni;
    } casi[] = {
        {"DEL, guessed", con_controlli("\x7f"), ""},
        {"DEL, read as UTF-8", con_controlli("\x7f"), "--codifica utf8"},
        {"DEL among UTF-8 letters", con_controlli("\xc3\xa0\x7f"), ""},
        {"C1 read as Latin-1", con_controlli("\x85"), "--codifica latin1"},
        {"DEL read as Latin-1", con_controlli("\x7f"), "--codifica latin1"},
    };
    for (const caso& c : casi) {
        cartella_provvisoria provvisoria;
        scrivi_file(provvisoria.percorso + "/dizio.txt", c.dizionario);
        for (int volta = 0; volta < 2; volta++) {  // the second from the cache
            SCOPED_TRACE(std::string(c.descrizione) + (volta ? ", again" : ""));
            std::string uscita, errori;
            const std::string opzioni =
                std::string("-l 6 -s 3 --seme 1 --json - ") + c.opzioni + " dizio.txt";
            ASSERT_EQ(esegui_programma(provvisoria.percorso, opzioni, "", &uscita, 60, &errori), 0)
                << errori;
            EXPECT_NE(errori.find("\nRighe del dizionario con caratteri di controllo, mai usate: 20.\n"),
                      std::string::npos)
                << errori;
            EXPECT_FALSE(ha_controlli(uscita)) << uscita;
            EXPECT_FALSE(ha_controlli(leggi_file(provvisoria.percorso + "/output.txt")));
        }
    }
    // Without any, the console is as it always was.
    cartella_provvisoria provvisoria;
    scrivi_file(provvisoria.percorso + "/dizio.txt", con_controlli(""));
    std::string uscita;
    ASSERT_EQ(esegui_programma(provvisoria.percorso, "-l 6 -s 3 --seme 1", "", &uscita), 0);
    EXPECT_EQ(uscita.find("caratteri di controllo"), std::string::npos);
}

// The tables kept for the next run leave those lines out too, and the
// longest word left is the table's longest: the next run takes them as kept.
TEST(Controlli, TheTablesKeptLeaveTheLinesOutAndAreTakenAgain)
{
    cartella_provvisoria provvisoria;
    const std::string dizionario = provvisoria.percorso + "/dizio.txt";
    scrivi_file(dizionario, con_controlli("\x7f"));  // ALBERO's copy is the longest line
    usa_cache(1);
    for (int volta = 0; volta < 2; volta++) {
        FILE* f = fopen(dizionario.c_str(), "rb");
        testing::internal::CaptureStdout();
        ASSERT_EQ(carica_dizionario(dizionario.c_str(), f) && prepara_ricerca(), 1);
        EXPECT_EQ(tabelle_da_cache(), volta) << volta;
        EXPECT_EQ(maxlung, 6u);
        for (unsigned int w = 1; w < numeroparole; w += 2)
            EXPECT_EQ(lunghezza[w], 0) << w;
        imposta_dimensione(6);
        imposta_soluzione(3);
        semina(1);
        EXPECT_EQ(esegui_generazione(), 1);
        salva_tabelle();
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("caratteri di controllo, mai usate: 20.\n"), std::string::npos) << console;
        libera_indice();
        libera_parole();
        chiudi_dizionario();
    }
    usa_cache(0);
}

// Theme and exclusion lines with a control character are left out, and counted.
TEST(Controlli, ListLinesWithAControlCharacterAreLeftOutAndCounted)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", con_controlli(""));
    struct caso {
        const char* opzioni;
        std::string elenco;
        const char* conteggio;
    } casi[] = {
        {"--tema elenco.txt", std::string("mare\nca\x7fsa\nlu\0na\nsole\n", 20),
         "Righe del file \"elenco.txt\" con caratteri di controllo, lasciate fuori: 2."},
        {"--tema elenco.txt --codifica latin1", "mare\nca\x85sa\nsole\n",
         "Righe del file \"elenco.txt\" con caratteri di controllo, lasciate fuori: 1."},
        {"--escludi elenco.txt", "ca\x7fsa\nla\x01na\n",
         "Righe del file \"elenco.txt\" con caratteri di controllo, lasciate fuori: 2."},
    };
    for (const caso& k : casi) {
        scrivi_file(c + "/elenco.txt", k.elenco);
        std::string uscita, errori;
        ASSERT_EQ(esegui_programma(c, std::string("-l 6 -s 3 --seme 1 --tentativi 200 --json - ") + k.opzioni, "",
                                   &uscita, 60, &errori),
                  0)
            << k.opzioni << errori;
        EXPECT_NE(errori.find(k.conteggio), std::string::npos) << k.opzioni << errori;
        EXPECT_FALSE(ha_controlli(uscita)) << k.opzioni << uscita;
        EXPECT_EQ(uscita.find(std::string("\\u0000")), std::string::npos) << k.opzioni;
    }
    // The theme's good words went in; one cut at its control character did not.
    scrivi_file(c + "/elenco.txt", std::string("mare\nlu\0na\nsole\n", 16));
    std::string uscita, errori;
    ASSERT_EQ(esegui_programma(c, "-l 6 -s 3 --seme 1 --tentativi 200 --json - --tema elenco.txt", "", &uscita, 60,
                               &errori),
              0);
    EXPECT_NE(errori.find("Parola del tema lasciata fuori: \"lu?na\" (ha caratteri di controllo)."),
              std::string::npos)
        << errori;
    EXPECT_NE(uscita.find("\"parola\": \"MARE\""), std::string::npos) << uscita;
    EXPECT_EQ(uscita.find("\"parola\": \"LU\""), std::string::npos) << uscita;
}

// A phrase or a title holding a control character is refused; a line of the
// phrase file holding one is skipped as any line that cannot be a phrase, a
// NUL included (it used to cut the phrase short, which then passed).
TEST(Controlli, PhrasesAndTitlesWithAControlCharacterAreRefused)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", con_controlli(""));
    for (const char* opzioni : {"--frase 'ci\x7f" "ao'", "--frase 'ci\xc2\x85" "ao'",
                                "--titolo 'Gioco\x7f'", "--titolo 'Gioco\xc2\x9b'"}) {
        std::string uscita, errori;
        EXPECT_EQ(esegui_programma(c, std::string("-l 6 --seme 1 ") + opzioni, "", &uscita, 60, &errori), 2)
            << opzioni << uscita;
        EXPECT_NE(errori.find("vuole un testo in UTF-8 senza caratteri di controllo"), std::string::npos)
            << opzioni << errori;
    }
    struct caso {
        std::string frasi;
        const char* riga;
    } casi[] = {
        {std::string("sole\nci\0ao\n", 11), "2"},
        {"ci\x7f" "ao\nsole\n", "1"},
        {"sole\nci\xc2\x85" "ao\n", "2"},
    };
    for (const caso& k : casi) {
        rimuovi_cartella(c + "/libro");
        scrivi_file(c + "/frasi.txt", k.frasi);
        std::string uscita;
        EXPECT_EQ(esegui_programma(c, "-l 6 --seme 1 --tentativi 200 --frasi frasi.txt", "", &uscita), 0)
            << uscita;
        EXPECT_NE(uscita.find(std::string("La riga ") + k.riga +
                              " del file delle frasi non è UTF-8 o ha caratteri di controllo: la salto."),
                  std::string::npos)
            << k.riga << uscita;
        EXPECT_EQ(access((c + "/libro/puzzle-001.txt").c_str(), F_OK), 0) << k.riga;
        EXPECT_EQ(access((c + "/libro/puzzle-002.txt").c_str(), F_OK), -1) << k.riga;
    }
    // A theme file's name with a control character gives no title: the puzzle keeps the usual one.
    scrivi_file(c + "/t\x01.txt", "mare\n");
    std::string uscita;
    ASSERT_EQ(esegui_programma(c, "-l 6 -s 3 --seme 1 --tentativi 200 --json - --tema 't\x01.txt' 2>/dev/null", "",
                               &uscita),
              0);
    EXPECT_NE(uscita.find("\"titolo\": \"Crucipuzzle\""), std::string::npos) << uscita;
}

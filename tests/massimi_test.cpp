// The practical maximum of solution cells per side: the table and its refusals.
#include <gtest/gtest.h>
#include <string>
#include "dorvelta/ricerca/massimi.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "tests/aiuto.h"

// Checks the practical maximum of solution cells from the table outwards: first massimo_pratico
// itself, then the option parser, then the whole program by command line and by dialogue. The
// pattern is the same throughout: for a side with maximum m, m is accepted and m + 1 is refused
// with a message naming m. The expected numbers are asked of massimo_pratico, so a change to the
// table carries through, apart from the values written out for sides 5 and 20.
TEST(Massimi, TableWithinWhatTheSquareHolds)
{
    // Just outside the range of sides the answer is 0, which cannot be taken for a usable count.
    EXPECT_EQ(massimo_pratico(LATO_MINIMO - 1), 0);
    EXPECT_EQ(massimo_pratico(LATO_MASSIMO + 1), 0);
    // Counts whose seeded runs existed before the table keep being accepted.
    EXPECT_EQ(massimo_pratico(5), 5);
    // Not always growing with the side: the words fit some squares worse than
    // smaller ones (as measured, side 19 takes fewer cells than side 18).
    for (int lato = LATO_MINIMO; lato <= LATO_MASSIMO; lato++) {
        // Every side takes at least the five cells that side 5 does, and the table never promises
        // more than massimo_soluzione allows.
        EXPECT_GE(massimo_pratico(lato), 5) << lato;
        EXPECT_LE(massimo_pratico(lato), massimo_soluzione(lato)) << lato;
    }
}

// leggi_opzioni on a command line, the options put back after it.
static int opzioni(const std::string& riga, std::string* errori)
{
    int stato = opzioni_da_riga(riga, errori);
    // The parser leaves its values in globals; without this, a side or phrase from one call would
    // still be set in the next.
    azzera_opzioni();
    return stato;
}

TEST(Massimi, OptionsTakeTheMaximumAndRefuseOneMore)
{
    for (int lato = LATO_MINIMO; lato <= LATO_MASSIMO; lato++) {
        const int m = massimo_pratico(lato);
        const std::string l = "-l " + std::to_string(lato);
        std::string errori;
        EXPECT_EQ(opzioni(l + " -s " + std::to_string(m), &errori), -1) << lato << errori;
        // A phrase sets the count by its letters, so m letters must pass just as -s m does.
        EXPECT_EQ(opzioni(l + " --frase " + std::string(m, 'a'), &errori), -1) << lato << errori;
        // Here m + 1 is beyond what even the largest side holds, so the refusal tied to this one
        // side is not looked for.
        if (m == massimo_soluzione(LATO_MASSIMO))
            continue;
        // The space after the number matters: without it a maximum of 8 would also be found in a
        // message saying 80.
        const std::string massimo = ": al massimo " + std::to_string(m) + " ";
        ASSERT_EQ(opzioni(l + " -s " + std::to_string(m + 1), &errori), 2) << lato;
        EXPECT_NE(errori.find("sono troppe per il lato " + std::to_string(lato) + massimo),
                  std::string::npos) << errori;
        ASSERT_EQ(opzioni(l + " --frase " + std::string(m + 1, 'a'), &errori), 2) << lato;
        EXPECT_NE(errori.find("lettere, troppe per il lato " + std::to_string(lato) + massimo),
                  std::string::npos) << errori;
    }
}

TEST(Massimi, OneMoreIsRefusedBeforeAnythingStartsTheMaximumRuns)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    int provati = 0;
    for (int lato = LATO_MINIMO; lato <= LATO_MASSIMO; lato++) {
        const int m = massimo_pratico(lato);
        // Compared with this side's own ceiling: only sides where the table is stricter than the
        // square are tried.
        if (m == massimo_soluzione(lato))
            continue;
        std::string uscita, errori;
        const std::string riga = "--lato " + std::to_string(lato) + " --soluzione " +
                                 std::to_string(m + 1);
        EXPECT_EQ(esegui_programma(cartella, riga, "", &uscita, 5, &errori), 2) << riga;
        EXPECT_EQ(uscita, "") << riga;
        EXPECT_NE(errori.find("al massimo " + std::to_string(m) + " "), std::string::npos)
            << errori;
        provati++;
    }
    // Guards against an empty test: if the table ever equalled the ceiling for every side, the
    // loop would skip them all.
    EXPECT_GT(provati, 0);
    // Where the square is full five apart the cells are drawn at once and the words fit.
    std::string uscita;
    ASSERT_EQ(massimo_pratico(20), 80);
    EXPECT_EQ(esegui_programma(cartella, "--lato 20 --soluzione 80 --seme 1", "", &uscita, 60), 0)
        << uscita;
    EXPECT_NE(uscita.find("\nSeme usato: 1\n"), std::string::npos) << uscita;
}

TEST(Massimi, TheDialogueRefusesOneMoreAndSaysWhy)
{
    for (int lato : {8, 12, 20}) {
        const int m = massimo_pratico(lato);
        cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
        scrivi_file(cartella + "/dizio.txt", "CASA\r\nPANE\r\n");
        std::string uscita;
        const std::string risposte = std::to_string(lato) + "\n" + std::to_string(m + 1) + "\n";
        // A wrong typed answer ends the run with status 1, where the same count given as an option
        // gives 2.
        EXPECT_EQ(esegui_programma(cartella, "", risposte, &uscita, 20), 1);
        EXPECT_NE(uscita.find("\nLunghezza soluzione errata: deve essere da 1 a " +
                              std::to_string(m) + ".\n"),
                  std::string::npos)
            << uscita;
        // The extra explanation is expected only when the table, not the square, sets the limit.
        if (m < massimo_soluzione(lato)) {
            EXPECT_NE(uscita.find("Con lato " + std::to_string(lato) + " e pi"), std::string::npos)
                << uscita;
        }
    }
}

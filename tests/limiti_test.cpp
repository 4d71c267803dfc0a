// The run's seconds limit: given, none, or the default without a terminal.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/limiti.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/riga/programma.h"
#include "platform/terminale.h"
#include "tests/aiuto.h"

// Pins how the run's time limit is settled and what happens when it passes. The first test feeds
// command lines through leggi_opzioni, sets ingresso_terminale, then calls avvia_limiti, which
// must come last because the limit depends on both. The second lets a hopeless search run into the
// default limit and reads the closing message. These values are globals, so each test puts back
// the terminal flags it changed.
TEST(Limiti, SecondsZeroMeansNoneWithoutATerminalSixty)
{
    const int terminale = ingresso_terminale;
    struct caso {
        const char* riga;
        int da_terminale;
        long limite;
    } casi[] = {{"dorvelta", 0, 60}, {"dorvelta", 1, 0},
                {"dorvelta --secondi 0", 0, 0}, {"dorvelta --secondi 7", 0, 7},
                {"dorvelta --secondi 7", 1, 7}};
    for (const caso& c : casi) {
        std::string riga = c.riga;
        std::vector<char*> argv;
        // strtok cuts riga in place and argv points into it, so riga has to outlive the parsing:
        // "dorvelta --secondi 7" becomes three words.
        for (char* p = strtok(&riga[0], " "); p; p = strtok(nullptr, " "))
            argv.push_back(p);
        int argc = static_cast<int>(argv.size());
        char** v = argv.data();
        // -1 means the options were accepted and the run may go on.
        ASSERT_EQ(leggi_opzioni(&argc, &v), -1) << c.riga;
        ingresso_terminale = c.da_terminale;
        avvia_limiti();
        EXPECT_EQ(limite_secondi, c.limite) << c.riga << " " << c.da_terminale;
        EXPECT_EQ(tempo_scaduto(), 0);
    }
    ingresso_terminale = terminale;
    azzera_opzioni();
}

TEST(Limiti, WithoutATerminalTheDefaultLimitEndsARunThatCannotSucceed)
{
    // Two words can never fill a 5 by 5 square; the clock runs a second a
    // reading, so the default limit passes at once, by the path it takes.
    const int ingresso = ingresso_terminale, uscita = uscita_terminale;
    ASSERT_EQ(carica_testo("CASA\r\nRAME\r\n"), 1);
    dimensione = 5;
    soluzione = 1;
    ingresso_terminale = 0;
    uscita_terminale = 0;
    orologio_simulato(1);
    testing::internal::CaptureStdout();
    avvia_limiti();
    const int riuscita = esegui_generazione();
    scrivi_rinuncia();
    const std::string detto = testing::internal::GetCapturedStdout();
    ingresso_terminale = ingresso;
    uscita_terminale = uscita;
    EXPECT_EQ(riuscita, 0);
    EXPECT_EQ(motivo_rinuncia, RINUNCIA_SECONDI);
    // At least 60, not exactly: the simulated clock moves on with its readings.
    EXPECT_GE(secondi_passati(), 60);
    const std::string fine = "\nTempo scaduto: nessun dorvelta trovato in 60 secondi.\n"
                             "Senza un terminale la ricerca dura al massimo 60 secondi: --secondi N "
                             "ne concede N, --secondi 0 toglie il limite.\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap.
    ASSERT_GE(detto.size(), fine.size()) << detto;
    EXPECT_EQ(detto.substr(detto.size() - fine.size()), fine);
    orologio_simulato(0);
}

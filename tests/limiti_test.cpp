// The run's seconds limit: given, none, or the default without a terminal.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "dorvelta/riga/limiti.h"
#include "dorvelta/riga/opzioni.h"
#include "platform/terminale.h"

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
        for (char* p = strtok(&riga[0], " "); p; p = strtok(nullptr, " "))
            argv.push_back(p);
        int argc = static_cast<int>(argv.size());
        char** v = argv.data();
        ASSERT_EQ(leggi_opzioni(&argc, &v), -1) << c.riga;
        ingresso_terminale = c.da_terminale;
        avvia_limiti();
        EXPECT_EQ(limite_secondi, c.limite) << c.riga << " " << c.da_terminale;
        EXPECT_EQ(tempo_scaduto(), 0);
    }
    ingresso_terminale = terminale;
    azzera_opzioni();
}

// scripts/run passes every argument on, and names the default dictionary only when none is given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include "tests/aiuto.h"

// A copy of scripts/run in a scratch tree whose build and helper scripts are
// stand-ins: cmake and scripts/deps do nothing, build/dorvelta is the program
// under test and scripts/dizionario names a default of three lines.
struct albero_finto {
    cartella_provvisoria radice, chiamante, comandi;
    albero_finto()
    {
        const std::string r = radice.percorso;
        mkdir((r + "/scripts").c_str(), 0755);
        mkdir((r + "/build").c_str(), 0755);
        scrivi_file(r + "/scripts/run", leggi_file(DORVELTA_SOURCE_DIR "/scripts/run"));
        scrivi_file(r + "/scripts/deps", "#!/bin/sh\nexit 0\n");
        scrivi_file(r + "/scripts/dizionario", "#!/bin/sh\necho predefinito.txt\n");
        scrivi_file(r + "/predefinito.txt", "CASA\r\nPANE\r\nLUNA\r\n");
        scrivi_file(comandi.percorso + "/cmake", "#!/bin/sh\nexit 0\n");
        for (const std::string& s : {r + "/scripts/run", r + "/scripts/deps",
                                     r + "/scripts/dizionario", comandi.percorso + "/cmake"})
            chmod(s.c_str(), 0755);
        EXPECT_EQ(symlink(DORVELTA_BIN, (r + "/build/dorvelta").c_str()), 0);
        scrivi_file(chiamante.percorso + "/mio.txt", "CASA\r\nPANE\r\n");
    }
    // The console of scripts/run called from the caller's folder.
    std::string lancia(const std::string& argomenti, int* stato)
    {
        const std::string uscita = comandi.percorso + "/uscita";
        std::string comando = "cd '" + chiamante.percorso + "' && PATH='" + comandi.percorso +
                              "':\"$PATH\" timeout -s KILL 60 '" + radice.percorso +
                              "/scripts/run' " + argomenti + " </dev/null >'" + uscita + "' 2>&1";
        int s = system(comando.c_str());
        *stato = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        return leggi_file(uscita);
    }
};

TEST(ScriptRun, ADictionaryOnTheCommandLineReplacesTheDefault)
{
    albero_finto a;
    struct caso {
        const char* argomenti;
        const char* conteggio;  // 1 for mio.txt, 2 for the default
    } casi[] = {
        {"mio.txt -l 5 -s 1 --tentativi 1", "1"},
        {"-l 5 -s 1 --tentativi 1 mio.txt", "1"},
        {"--lato 5 --soluzione=1 --tent 1 -- mio.txt", "1"},
        {"-l 5 -s 1 --tentativi 1 -o mio.txt", "2"},  // the value of an option names no dictionary
        {"--lat 5 -s1 --frase a --tentativi 1", "2"},
        {"-l 5 -s 1 --tentativi 1 --", "2"},
        {"-l 5 -s 1 --tentativi 1 --titolo Prova", "2"},
        {"-l 5 -s 1 --tentativi 1 --titolo Prova mio.txt", "1"},
    };
    for (const caso& c : casi) {
        int stato;
        std::string uscita = a.lancia(c.argomenti, &stato);
        EXPECT_EQ(stato, 1) << c.argomenti << uscita;
        EXPECT_NE(uscita.find(std::string("ho trovato ") + c.conteggio + " parole."), std::string::npos)
            << c.argomenti << uscita;
        EXPECT_NE(uscita.find("Tentativi esauriti"), std::string::npos) << c.argomenti << uscita;
    }
    int stato;
    // The caller's dictionary and the default are never two dictionaries; two of the caller's are.
    for (const char* due : {"mio.txt mio.txt -l 5", "-l 5 -- mio.txt predefinito.txt"}) {
        std::string uscita = a.lancia(due, &stato);
        EXPECT_EQ(stato, 2) << due << uscita;
        EXPECT_NE(uscita.find("un dizionario solo"), std::string::npos) << due << uscita;
    }
    std::string aiuto = a.lancia("--help", &stato);
    EXPECT_EQ(stato, 0);
    EXPECT_EQ(aiuto.rfind("Uso: dorvelta [opzioni] [dizionario]\n", 0), 0u) << aiuto;
}

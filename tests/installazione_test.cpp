// The installed program: `cmake --install` into a scratch prefix, then runs from an empty folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdlib>
#include <string>
#include "tests/aiuto.h"

static bool esiste(const std::string& percorso)
{
    struct stat st;
    return stat(percorso.c_str(), &st) == 0;
}

// Runs `programma` with the arguments in `cartella`, standard input empty;
// returns the exit status, the console in *uscita.
static int lancia_in(const std::string& cartella, const std::string& programma,
                     const std::string& argomenti, std::string* uscita)
{
    std::string comando = "cd '" + cartella + "' && timeout -s KILL 60 '" + programma + "' " +
                          argomenti + " </dev/null >.uscita 2>&1";
    int stato = system(comando.c_str());
    *uscita = leggi_file(cartella + "/.uscita");
    std::remove((cartella + "/.uscita").c_str());
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

TEST(Installazione, RunsFromAnEmptyFolderOnTheInstalledDictionary)
{
    cartella_provvisoria prefisso, vuota;
    const std::string p = prefisso.percorso;
    std::string comando = std::string(CMAKE_BIN " --install '" DORVELTA_BUILD_DIR "' --prefix '") + p +
                          "' >/dev/null 2>&1";
    ASSERT_EQ(system(comando.c_str()), 0);
    const std::string dati = p + "/share/dorvelta/";
    for (const std::string& f : {p + "/bin/dorvelta", p + "/share/man/man1/dorvelta.1.gz",
                                 dati + DIZIONARIO_DATI, dati + "pefont.fnt", dati + "pefont.dat",
                                 p + "/share/doc/dorvelta/copyright", p + "/share/doc/dorvelta/changelog.gz"})
        EXPECT_TRUE(esiste(f)) << f;

    std::string uscita;
    ASSERT_EQ(lancia_in(vuota.percorso, p + "/bin/dorvelta", "--seme 5 -l 5 -s 1", &uscita), 0) << uscita;
    EXPECT_NE(uscita.find("\nLa soluzione \xc3\xa8 nel file: output.txt\n"), std::string::npos) << uscita;
    std::string risultato = leggi_file(vuota.percorso + "/output.txt");
    ASSERT_GT(risultato.size(), 5u * 15);
    // The same seed on the installed dictionary named on the command line: the same puzzle.
    std::remove((vuota.percorso + "/output.txt").c_str());
    ASSERT_EQ(lancia_in(vuota.percorso, p + "/bin/dorvelta", "--seme 5 -l 5 -s 1 '" + dati + DIZIONARIO_DATI + "'",
                        &uscita),
              0)
        << uscita;
    EXPECT_EQ(leggi_file(vuota.percorso + "/output.txt"), risultato);
    // A "dizio.txt" in the folder still comes first.
    scrivi_file(vuota.percorso + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    ASSERT_EQ(lancia_in(vuota.percorso, p + "/bin/dorvelta", "--seme 5 -l 5 -s 1", &uscita), 0) << uscita;
    EXPECT_NE(uscita.find("Nel file del dizionario ho trovato 311 parole."), std::string::npos) << uscita;

    if (system("command -v man >/dev/null 2>&1") == 0) {
        comando = "man -M '" + p + "/share/man' -w dorvelta >/dev/null 2>&1";
        EXPECT_EQ(system(comando.c_str()), 0);
    }
}

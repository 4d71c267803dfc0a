// The Debian package: cpack makes it from the build folder, dpkg -x unpacks it into a scratch root, a puzzle runs from there.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdlib>
#include <string>
#include "tests/aiuto.h"

static bool comando_presente(const char* nome)
{
    return system((std::string("command -v ") + nome + " >/dev/null 2>&1").c_str()) == 0;
}

// The one .deb in `cartella`, or "".
static std::string pacchetto_in(const std::string& cartella)
{
    std::string trovato;
    DIR* d = opendir(cartella.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string nome = e->d_name;
        if (nome.size() > 4 && nome.compare(nome.size() - 4, 4, ".deb") == 0)
            trovato = cartella + "/" + nome;
    }
    if (d)
        closedir(d);
    return trovato;
}

// Runs a shell command; its standard output, and its exit status in *stato.
static std::string esegui(const std::string& comando, int* stato)
{
    cartella_provvisoria c;
    const std::string uscita = c.percorso + "/uscita";
    int s = system((comando + " >'" + uscita + "' 2>&1").c_str());
    *stato = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return leggi_file(uscita);
}

TEST(Pacchetto, TheDebInstallsIntoAScratchRootAndRuns)
{
    for (const char* c : {"dpkg-deb", "dpkg-shlibdeps"})
        if (!comando_presente(c))
            GTEST_SKIP() << c << " is missing (package dpkg-dev)";
    cartella_provvisoria pacchetti, radice, vuota;
    int stato;
    std::string uscita = esegui(std::string("cd '") + pacchetti.percorso + "' && " CPACK_BIN
                                " -G DEB --config '" DORVELTA_BUILD_DIR "/CPackConfig.cmake' -B '" +
                                    pacchetti.percorso + "'",
                                &stato);
    ASSERT_EQ(stato, 0) << uscita;
    const std::string deb = pacchetto_in(pacchetti.percorso);
    ASSERT_NE(deb, "") << uscita;

    std::string campi = esegui("dpkg-deb -f '" + deb + "' Package Depends", &stato);
    ASSERT_EQ(stato, 0) << campi;
    EXPECT_NE(campi.find("Package: dorvelta"), std::string::npos) << campi;
    for (const char* libreria : {"libc6", "libstdc++6", "libpng16-16"})
        EXPECT_NE(campi.find(libreria), std::string::npos) << libreria << "\n" << campi;

    uscita = esegui("dpkg -x '" + deb + "' '" + radice.percorso + "'", &stato);
    ASSERT_EQ(stato, 0) << uscita;
    const std::string usr = radice.percorso + "/usr";
    struct stat st;
    for (const std::string& f : {usr + "/bin/dorvelta", usr + "/share/man/man1/dorvelta.1",
                                 usr + "/share/dorvelta/" DIZIONARIO_DATI,
                                 usr + "/share/dorvelta/pefont.fnt", usr + "/share/dorvelta/pefont.dat"})
        EXPECT_EQ(stat(f.c_str(), &st), 0) << f;

    uscita = esegui("cd '" + vuota.percorso + "' && timeout -s KILL 60 '" + usr +
                        "/bin/dorvelta' --seme 5 -l 5 -s 1 </dev/null",
                    &stato);
    EXPECT_EQ(stato, 0) << uscita;
    EXPECT_NE(uscita.find("\nLa soluzione \xc3\xa8 nel file: output.txt\n"), std::string::npos) << uscita;
    EXPECT_GT(leggi_file(vuota.percorso + "/output.txt").size(), 5u * 15);
}

// The Debian package: cpack makes it from the build folder; its control fields, its files against
// Debian's policy, lintian's verdict, and an install into a scratch root that runs and is purged.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>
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

// Runs a shell command; its standard output and error, and its exit status in *stato.
static std::string esegui(const std::string& comando, int* stato)
{
    cartella_provvisoria c;
    const std::string uscita = c.percorso + "/uscita";
    int s = system(("(" + comando + ") >'" + uscita + "' 2>&1").c_str());
    *stato = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return leggi_file(uscita);
}

// The package made once per test process from the build folder, in a scratch
// folder removed at exit; "" when cpack failed, with its console in *errore.
static const std::string& pacchetto(std::string* errore)
{
    static cartella_provvisoria cartella;
    static std::string deb, console;
    if (deb.empty()) {
        int stato;
        console = esegui("cd '" + cartella.percorso + "' && " CPACK_BIN " -G DEB --config '" DORVELTA_BUILD_DIR
                         "/CPackConfig.cmake' -B '" + cartella.percorso + "'",
                         &stato);
        if (stato == 0)
            deb = pacchetto_in(cartella.percorso);
    }
    *errore = console;
    return deb;
}

// The package, once cpack and the other tools a test needs are at hand; else
// "" with the reason to skip in *salto, or cpack's console in *errore.
static std::string pacchetto_pronto(std::initializer_list<const char*> strumenti, std::string* salto,
                                    std::string* errore)
{
    for (const char* c : {"dpkg-deb", "dpkg-shlibdeps"})
        if (!comando_presente(c))
            *salto = std::string(c) + " is missing (package dpkg-dev)";
    for (const char* c : strumenti)
        if (!comando_presente(c))
            *salto = std::string(c) + " is missing (scripts/deps installs it)";
    return salto->empty() ? pacchetto(errore) : "";
}

// The package names of a Depends or Recommends field, versions left out.
static std::set<std::string> nomi_dei_pacchetti(const std::string& campo)
{
    std::set<std::string> nomi;
    std::istringstream voci(campo);
    for (std::string voce; std::getline(voci, voce, ',');) {
        size_t inizio = voce.find_first_not_of(' ');
        size_t fine = voce.find_first_of(" (", inizio);
        if (inizio != std::string::npos)
            nomi.insert(voce.substr(inizio, fine - inizio));
    }
    return nomi;
}

// A control field's value, without its line's end.
static std::string campo(const std::string& deb, const char* nome)
{
    int stato;
    std::string valore = esegui("dpkg-deb -f '" + deb + "' " + nome, &stato);
    EXPECT_EQ(stato, 0) << valore;
    if (!valore.empty() && valore.back() == '\n')
        valore.pop_back();
    return valore;
}

// The Debian packages on this machine that hold a file named `libreria`.
static std::set<std::string> proprietari(const std::string& libreria)
{
    int stato;
    std::istringstream righe(esegui("dpkg-query -S '*/" + libreria + "'", &stato));
    std::set<std::string> nomi;
    for (std::string riga; std::getline(righe, riga);)
        if (stato == 0 && riga.find(':') != std::string::npos)
            nomi.insert(riga.substr(0, riga.find_first_of(":,")));
    return nomi;
}

TEST(Pacchetto, DependsOnEveryLibraryTheProgramLoads)
{
    std::string salto, errore;
    const std::string deb = pacchetto_pronto({"dpkg-query"}, &salto, &errore);
    if (!salto.empty())
        GTEST_SKIP() << salto;
    ASSERT_NE(deb, "") << errore;
    EXPECT_EQ(campo(deb, "Package"), "dorvelta");
    EXPECT_EQ(campo(deb, "Version"), DORVELTA_VERSIONE);
    EXPECT_NE(campo(deb, "Section"), "games") << "a game's program would go in /usr/games";
    const std::set<std::string> dipende = nomi_dei_pacchetti(campo(deb, "Depends"));
    std::string elenco;
    for (const std::string& d : dipende)
        elenco += d + " ";
    // libpng, opened for a shape drawn in a PNG, is among the libraries named in the program (below).
    std::vector<std::string> attese = {"libc6", "libstdc++6"};
#ifdef DORVELTA_CAIRO
    attese.insert(attese.end(), {"libcairo2", "libfontconfig1"});
    EXPECT_EQ(nomi_dei_pacchetti(campo(deb, "Recommends")).count("fonts-dejavu-core"), 1u);
#endif
    for (const std::string& a : attese)
        EXPECT_EQ(dipende.count(a), 1u) << a << " missing from: " << elenco;

    // Every library named in the program, linked or opened with dlopen, comes from a dependency.
    int stato;
    std::istringstream nomi(esegui("dpkg-deb --fsys-tarfile '" + deb +
                                       "' | tar -xOf - ./usr/bin/dorvelta | grep -aoE "
                                       "'lib[A-Za-z0-9_+.-]*\\.so(\\.[0-9]+)+' | sort -u",
                                   &stato));
    int viste = 0;
    for (std::string libreria; std::getline(nomi, libreria); viste++) {
        std::set<std::string> da = proprietari(libreria);
        bool coperta = false;
        for (const std::string& p : da)
            coperta = coperta || dipende.count(p);
        EXPECT_TRUE(coperta) << libreria << " comes from no package in: " << elenco;
    }
    EXPECT_GE(viste, 2);  // libc and libstdc++ at least
}

TEST(Pacchetto, FilesFollowDebianPolicy)
{
    std::string salto, errore;
    const std::string deb = pacchetto_pronto({"readelf", "man", "gzip"}, &salto, &errore);
    if (!salto.empty())
        GTEST_SKIP() << salto;
    ASSERT_NE(deb, "") << errore;
    cartella_provvisoria radice;
    int stato;
    std::string uscita = esegui("dpkg-deb -x '" + deb + "' '" + radice.percorso + "'", &stato);
    ASSERT_EQ(stato, 0) << uscita;
    const std::string usr = radice.percorso + "/usr", doc = usr + "/share/doc/dorvelta/";
    struct stat st;
    for (const std::string& f : {usr + "/bin/dorvelta", usr + "/share/man/man1/dorvelta.1.gz",
                                 usr + "/share/dorvelta/" DIZIONARIO_DATI, usr + "/share/dorvelta/pefont.fnt",
                                 usr + "/share/dorvelta/pefont.dat", doc + "copyright", doc + "changelog.gz"})
        EXPECT_EQ(stat(f.c_str(), &st), 0) << f;
    EXPECT_NE(stat((usr + "/share/man/man1/dorvelta.1").c_str(), &st), 0) << "the page is compressed";

    uscita = esegui("readelf -S '" + usr + "/bin/dorvelta'", &stato);
    ASSERT_EQ(stato, 0) << uscita;
    EXPECT_EQ(uscita.find(".symtab"), std::string::npos) << "the program is not stripped";
    EXPECT_EQ(uscita.find(".debug_"), std::string::npos) << "the program is not stripped";

    const std::string copyright = leggi_file(doc + "copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    EXPECT_NE(copyright.find("Copyright: 2026 the dorvelta authors\nLicense: Expat\n"), std::string::npos);
    uscita = esegui("gzip -dc '" + doc + "changelog.gz'", &stato);
    EXPECT_EQ(stato, 0);
    EXPECT_EQ(uscita.rfind("dorvelta (" DORVELTA_VERSIONE ") ", 0), 0u) << uscita.substr(0, 80);

    // man reads the page without a warning, and breaks no Italian word with a hyphen (U+2010),
    // on a terminal of 80 columns and on a narrower one (too narrow for the table of maxima).
    uscita = esegui("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '" + usr +
                        "/share/man/man1/dorvelta.1.gz' 2>&1 >/dev/null",
                    &stato);
    EXPECT_EQ(stato, 0);
    EXPECT_EQ(uscita, "");
    for (const char* colonne : {"80", "60"}) {
        uscita = esegui(std::string("LC_ALL=C.UTF-8 MANWIDTH=") + colonne + " man -l '" + usr +
                            "/share/man/man1/dorvelta.1.gz' 2>/dev/null",
                        &stato);
        EXPECT_NE(uscita.find("\nLICENZA\n"), std::string::npos) << colonne;
        EXPECT_EQ(uscita.find("\xe2\x80\x90\n"), std::string::npos) << colonne << ": a word hyphenated";
    }
}

TEST(Pacchetto, LintianFindsNoErrorOrWarning)
{
    std::string salto, errore;
    const std::string deb = pacchetto_pronto({"lintian"}, &salto, &errore);
    if (!salto.empty())
        GTEST_SKIP() << salto;
    ASSERT_NE(deb, "") << errore;
    int stato;
    // lintian's own temporary files in a folder of ours, removed after (it leaves some behind).
    cartella_provvisoria temporanei;
    // Informational tags are left: a Debug build's binary is not fortified, "forse" is Italian.
    std::string uscita =
        esegui("TMPDIR='" + temporanei.percorso + "' lintian --fail-on error,warning '" + deb + "'", &stato);
    EXPECT_EQ(stato, 0) << uscita;
    EXPECT_EQ(uscita.find("\nE: "), std::string::npos) << uscita;
    EXPECT_EQ(uscita.find("\nW: "), std::string::npos) << uscita;
}

// Nothing under `radice` but dpkg's own database.
static std::string rimasto(const std::string& radice)
{
    int stato;
    return esegui("cd '" + radice + "' && find . -path ./var/lib/dpkg -prune -o -print | grep -vxE '\\.|\\./var|\\./var/lib'" +
                      " ; ls var/lib/dpkg/info | grep -v '^format$'",
                  &stato);
}

// As root: installed by dpkg into a scratch root with a database of its own
// (where no other package is, so its dependencies are the machine's), then
// purged; otherwise only unpacked there.
TEST(Pacchetto, InstallsIntoAScratchRootRunsAndIsPurged)
{
    std::string salto, errore;
    const std::string deb = pacchetto_pronto({"dpkg"}, &salto, &errore);
    if (!salto.empty())
        GTEST_SKIP() << salto;
    ASSERT_NE(deb, "") << errore;
    cartella_provvisoria radice, lavoro;
    const std::string r = radice.percorso, dpkg = "dpkg --root='" + r + "' --log=/dev/null ";
    const bool da_root = geteuid() == 0;
    int stato;
    std::string uscita =
        da_root ? esegui("mkdir -p '" + r + "/var/lib/dpkg/info' '" + r + "/var/lib/dpkg/updates' && : > '" + r +
                             "/var/lib/dpkg/status' && " + dpkg + "--force-depends -i '" + deb + "'",
                         &stato)
                : esegui("dpkg-deb -x '" + deb + "' '" + r + "'", &stato);
    ASSERT_EQ(stato, 0) << uscita;

    const std::string programma = r + "/usr/bin/dorvelta";
    uscita = esegui("cd '" + lavoro.percorso + "' && timeout -s KILL 60 '" + programma +
                        "' --seme 5 -l 6 -s 2 --pdf gioco.pdf </dev/null",
                    &stato);
#ifdef DORVELTA_CAIRO
    EXPECT_EQ(stato, 0) << uscita;
    EXPECT_EQ(leggi_file(lavoro.percorso + "/gioco.pdf").substr(0, 5), "%PDF-") << uscita;
#endif
    EXPECT_NE(uscita.find("\nLa soluzione \xc3\xa8 nel file: output.txt\n"), std::string::npos) << uscita;
    EXPECT_GT(leggi_file(lavoro.percorso + "/output.txt").size(), 6u * 18) << uscita;
    uscita = esegui("'" + programma + "' --version", &stato);
    EXPECT_NE(uscita.find("Licenza MIT"), std::string::npos) << uscita;
#ifdef DORVELTA_SERVIZIO
    // The page's program is found where the package put it, beside no build folder.
    uscita = esegui("cd '" + lavoro.percorso + "' && timeout -s INT 3 '" + programma + "' --servi 0 </dev/null",
                    &stato);
    EXPECT_NE(uscita.find("Pagina per comporre i giochi"), std::string::npos) << uscita;
    EXPECT_NE(uscita.find("Servizio chiuso."), std::string::npos) << uscita;
    EXPECT_EQ(uscita.find("dizio.txt"), std::string::npos) << uscita;  // it has the installed dictionary
#endif
    if (!da_root)
        return;

    EXPECT_NE(rimasto(r), "");  // the check sees the installed files
    uscita = esegui(dpkg + "--purge dorvelta", &stato);
    ASSERT_EQ(stato, 0) << uscita;
    EXPECT_EQ(rimasto(r), "");
    uscita = esegui(dpkg + "-s dorvelta", &stato);
    EXPECT_NE(stato, 0) << uscita;
}

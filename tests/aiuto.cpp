// Helpers shared by the tests.
#include "tests/aiuto.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>
#include <gtest/gtest.h>
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/ricerca.h"

// Runs the built program or its loaders for the tests and hands back what they produced. One
// static object points XDG_CACHE_HOME at a scratch folder before any test starts, so child
// processes inherit it. A program run passes its input and output through hidden files in the
// given folder, then waits on the cache folder's lock, since a cache file may still be being
// written after the program has exited. Seed reports rely on the clock times kept from the latest
// run.
void aspetta_scrittori_cache(const std::string& xdg)
{
    const int fd = open((xdg + "/dorvelta").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Blocks until every shared lock held by a writer is gone; closing the descriptor then frees
    // the folder at once.
    flock(fd, LOCK_EX);
    close(fd);
}

// Every run of the program from the tests keeps its cache files in a scratch
// folder of this test process, removed at its end (not by forked children).
struct cache_di_prova {
    pid_t padre = getpid();
    std::string percorso;
    cache_di_prova()
    {
        // A writable array, because mkdtemp puts the chosen name over the X's.
        char modello[] = "/tmp/dorvelta-cache-XXXXXX";
        if (mkdtemp(modello)) {
            percorso = modello;
            setenv("XDG_CACHE_HOME", modello, 1);
        }
    }
    ~cache_di_prova()
    {
        std::error_code errore;
        if (getpid() == padre && !percorso.empty()) {
            // Without this wait a late writer could add a file while the folder is being removed.
            aspetta_scrittori_cache(percorso);
            std::filesystem::remove_all(percorso, errore);
        }
    }
};
static cache_di_prova cache_dei_test;

const std::string DIZIONARIO_PICCOLO =
    "CASA\r\nALBERO\r\nPANE\r\nLUNA\r\nSOLE\r\nMARE\r\nORSO\r\nRANA\r\nARCO\r\nNASO\r\n"
    "SALE\r\nLANA\r\nCANE\r\nOCA\r\nRAME\r\nREMO\r\nNOTA\r\nROSA\r\nMELA\r\nPERA\r\n"
    "ANCORA\nSERA\r\nTANA\r\nCENA\r\nMANO\r\nMORA\r\nLAMA\r\nNAVE\r\nVELA\r\nORTO\r\n";

const std::string& cartella_cache_dei_test()
{
    return cache_dei_test.percorso;
}

void rimuovi_cartella(const std::string& cartella)
{
    if (cartella.rfind("/tmp/dorvelta-test-", 0) != 0)
        return;  // only our own scratch folders
    std::string comando = "rm -rf '" + cartella + "'";
    if (system(comando.c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", cartella.c_str());
}

void scrivi_file(const std::string& percorso, const std::string& contenuto)
{
    std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
    f << contenuto;
}

std::string leggi_file(const std::string& percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

int carica_testo(const std::string& contenuto)
{
    // One folder serves every call, so each call overwrites the previous dictionary.
    static cartella_provvisoria cartella;
    std::string nome = cartella.percorso + "/dizio.txt";
    scrivi_file(nome, contenuto);
    FILE* f = fopen(nome.c_str(), "rb");
    return carica_dizionario(nome.c_str(), f) && prepara_ricerca();
}

static time_t corsa_dal = 0, corsa_al = 0;  // the clock's seconds around the last run

int esegui_programma(const std::string& cartella, const std::string& argomenti,
                     const std::string& ingresso, std::string* uscita, int secondi,
                     std::string* errori)
{
    std::string in = cartella + "/.ingresso", out = cartella + "/.uscita",
                err = cartella + "/.errori";
    scrivi_file(in, ingresso);
    // The arguments go unquoted, so the shell splits them at spaces; the folder is quoted and must
    // hold no single quote.
    std::string comando = "cd '" + cartella + "' && timeout -s KILL " + std::to_string(secondi) +
                          " " DORVELTA_BIN " " + argomenti + " < .ingresso > .uscita " +
                          (errori ? "2> .errori" : "2>&1");
    corsa_dal = time(nullptr);
    int stato = system(comando.c_str());
    corsa_al = time(nullptr);
    // The cache file its run left to a process of its own is in place before the test looks.
    if (const char* xdg = getenv("XDG_CACHE_HOME"))
        aspetta_scrittori_cache(xdg);
    if (uscita)
        *uscita = leggi_file(out);
    std::remove(in.c_str());
    std::remove(out.c_str());
    if (errori) {
        *errori = leggi_file(err);
        std::remove(err.c_str());
    }
    if (WIFEXITED(stato))
        return WEXITSTATUS(stato);
    // Reached when the shell itself died by the signal; a shell that outlives its child already
    // exits with 128 + signal. A timeout's KILL gives 137 either way.
    return 128 + WTERMSIG(stato);
}

std::string seme_della_corsa(const std::string& uscita)
{
    const std::string segno = "Seme usato: ";
    size_t p = uscita.rfind(segno);
    // The last report wins. With no line feed after it, the length passed is huge and substr stops
    // at the end of the text.
    if (p != std::string::npos)
        return "seme " + uscita.substr(p + segno.size(), uscita.find('\n', p) - p - segno.size());
    return "seme dall'orologio, da " + std::to_string(corsa_dal) + " a " + std::to_string(corsa_al);
}

int opzioni_da_riga(const std::string& riga, std::string* errori)
{
    std::vector<std::string> parole = {"dorvelta"};
    // "-l 7" gives "-l" (0 to 2), then "7" (3 to 4), and p = 5 ends the loop. Two spaces in a row
    // give an empty word.
    for (size_t p = 0; p < riga.size();) {
        size_t fine = riga.find(' ', p);
        fine = fine == std::string::npos ? riga.size() : fine;
        parole.push_back(riga.substr(p, fine - p));
        p = fine + 1;
    }
    // Filled only once parole has stopped growing, as growth could move the strings these pointers
    // point into.
    std::vector<char*> argv;
    for (std::string& s : parole)
        argv.push_back(&s[0]);
    // The closing null that argv has by convention, not counted in argc.
    argv.push_back(nullptr);
    int argc = static_cast<int>(parole.size());
    char** v = argv.data();
    testing::internal::CaptureStderr();
    int stato = leggi_opzioni(&argc, &v);
    *errori = testing::internal::GetCapturedStderr();
    return stato;
}

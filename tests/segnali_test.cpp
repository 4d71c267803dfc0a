// Terminating signals in each phase of the real program, run on a pseudo-terminal.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>
#include "tests/aiuto.h"
#include "tests/pty_util.h"

// Runs the real program on a pseudo-terminal, brings it to one of three phases, sends it a signal
// and checks what is left: the wait status, the terminal settings and the folder. Each parameter
// pairs a signal with a phase, and the test waits for a text that proves the phase was reached,
// since a signal sent earlier would test the start-up instead. The fixture holds the process, so
// it is closed even when an ASSERT leaves the test early.
const int ATTESA = 20000;  // ms; generous, the sanitizer build is slow to start

// Words that can never fill a square: the search starts attempt after attempt.
static const std::string POCHE_PAROLE = "CASA\r\nPANE\r\n";
static const std::string PAROLE =
    "CASA\r\nALBERO\r\nPANE\r\nLUNA\r\nSOLE\r\nMARE\r\nORSO\r\nRANA\r\nARCO\r\nNASO\r\n";

enum fase { DIALOGO, SECONDA_DOMANDA, RICERCA };

struct caso_segnale {
    const char* nome;
    int segnale;
    fase quando;
};

// gtest finds this by its signature and shows the case's name in failure messages instead of the
// bytes of the struct.
void PrintTo(const caso_segnale& c, std::ostream* os) { *os << c.nome; }

// rfind from position 0 can match at the start of a name alone, so output.txt.tmp counts and
// my_output.txt does not. A folder that cannot be opened gives false.
static bool temporanei_rimasti(const std::string& cartella)
{
    bool trovato = false;
    DIR* d = opendir(cartella.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        trovato |= std::string(e->d_name).rfind("output.txt", 0) == 0;
    if (d)
        closedir(d);
    return trovato;
}

class SegnaliPty : public testing::TestWithParam<caso_segnale> {
protected:
    processo_pty p;
    void TearDown() override { pty_chiudi(&p); }
};

TEST_P(SegnaliPty, TerminalSettingsComeBackAndNothingIsLeft)
{
    const caso_segnale& c = GetParam();
    const rlimit senza_core = {0, 0};  // SIGSEGV and the like would leave a core file behind
    // Set before the program starts, because a child inherits its limits from the test process.
    setrlimit(RLIMIT_CORE, &senza_core);
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", c.quando == RICERCA ? POCHE_PAROLE : PAROLE);
    opzioni_pty o;
    o.cartella = cartella;
    o.ambiente = {"LANG=C.UTF-8"};
    ASSERT_TRUE(pty_avvia(&p, DORVELTA_BIN, {}, o));
    ASSERT_TRUE(pty_attendi_testo(&p, "Dimensione del quadrato?", ATTESA)) << p.letto;
    if (c.quando == SECONDA_DOMANDA) {
        // The answer is read with the terminal in line mode.
        ASSERT_TRUE(pty_scrivi(&p, "20\r"));
        ASSERT_TRUE(pty_attendi_testo(&p, "Lunghezza soluzione?", ATTESA)) << p.letto;
        pty_leggi(&p, 100);
    } else if (c.quando == RICERCA) {
        // Both answers go in one write: side 20, solution length 4. The retry message then shows
        // that one attempt has failed and the search is going on.
        ASSERT_TRUE(pty_scrivi(&p, "20\r4\r"));
        ASSERT_TRUE(pty_attendi_testo(&p, "Riprovo da capo", ATTESA)) << p.letto;
    } else {
        pty_leggi(&p, 100);
    }
    ASSERT_TRUE(pty_segnale(&p, c.segnale));
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA));
    // The program has to die of the signal itself. A handler that ended with exit(128 + n) would
    // fail here, though a shell would show the same status.
    EXPECT_TRUE(WIFSIGNALED(p.stato) && WTERMSIG(p.stato) == c.segnale) << p.stato;
    termios t;
    ASSERT_TRUE(pty_termios(&p, &t));
    EXPECT_TRUE(termios_uguali(t, p.prima));
    EXPECT_FALSE(temporanei_rimasti(cartella));
}

INSTANTIATE_TEST_SUITE_P(
    Fasi, SegnaliPty,
    testing::Values(caso_segnale{"SigintNelDialogo", SIGINT, DIALOGO},
                    caso_segnale{"SigtermNelDialogo", SIGTERM, DIALOGO},
                    caso_segnale{"SighupNelDialogo", SIGHUP, DIALOGO},
                    caso_segnale{"SigintNellaSecondaDomanda", SIGINT, SECONDA_DOMANDA},
                    caso_segnale{"SigtermNellaSecondaDomanda", SIGTERM, SECONDA_DOMANDA},
                    caso_segnale{"SighupNellaSecondaDomanda", SIGHUP, SECONDA_DOMANDA},
                    caso_segnale{"SigintNellaRicerca", SIGINT, RICERCA},
                    caso_segnale{"SigtermNellaRicerca", SIGTERM, RICERCA},
                    caso_segnale{"SighupNellaRicerca", SIGHUP, RICERCA},
                    caso_segnale{"Sigusr1NellaRicerca", SIGUSR1, RICERCA},
                    caso_segnale{"SigalrmNellaRicerca", SIGALRM, RICERCA},
                    caso_segnale{"SigvtalrmNellaRicerca", SIGVTALRM, RICERCA},
                    caso_segnale{"SigxcpuNellaRicerca", SIGXCPU, RICERCA},
                    caso_segnale{"SigabrtNellaRicerca", SIGABRT, RICERCA},
                    caso_segnale{"SigsegvNellaRicerca", SIGSEGV, RICERCA},
                    caso_segnale{"SigbusNellaRicerca", SIGBUS, RICERCA},
                    caso_segnale{"Sigusr1NelDialogo", SIGUSR1, DIALOGO}),
    [](const testing::TestParamInfo<caso_segnale>& i) { return std::string(i.param.nome); });

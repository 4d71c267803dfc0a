// The terminal layer, driven in-process and through a pseudo-terminal with the probe program.
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <cstdlib>
#include <iconv.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "platform/terminale.h"
#include "tests/cartella.h"
#include "tests/pty_util.h"

// Tests the terminal layer in three settings. Scripted keys and captured output are tried inside
// this process. The TerminalePty tests start the probe program on a pseudo-terminal, wait for a
// text or a terminal mode, then type or send a signal, and compare the bytes, the wait status and
// the settings left behind. The ConsoleDifferita tests fork a child and look at what its held back
// output becomes when it ends. The waits matter, since the probe changes mode as it runs and a key
// sent too early would be read in the wrong one.
const int ATTESA = 5000;  // ms; a generous bound for one step of the probe

TEST(TerminaleScript, KbhitConsumesZerosAndGetchTakesKeys)
{
    // A zero stands for a moment without a key. kbhit takes it and answers 0, while a real key
    // stays until getch. After 'a' is taken, the next kbhit uses up the second zero and getch
    // gives 13.
    const char script[] = {0, 'a', 0, 13};
    tasti_simulati(script, 4);
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(kbhit(), 1);
    EXPECT_EQ(kbhit(), 1);  // polling does not consume a key
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(getch(), 13);
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(getch(), 0);  // past the end
    // Ends the script, so that later tests do not read from it.
    tasti_simulati(nullptr, 0);
}

TEST(TerminaleConsole, LongTextGoesOutWholeAndUnchangedWhenNotMirrored)
{
    // A precondition: with no terminal on the output, the cell, cursor and clear calls below must
    // add nothing to the captured text.
    ASSERT_EQ(uscita_terminale, 0);
    // Long enough to show a fixed formatting buffer that cuts the text; the byte 0x8A after it
    // must come out as it is, not converted.
    std::string lungo(10000, 'k');
    testing::internal::CaptureStdout();
    scrivi_console("%s|\x8a|%d\n", lungo.c_str(), 42);
    terminale_cella(1, 1, 'X', 0x1F);
    terminale_cursore(2, 2);
    terminale_pulisci();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), lungo + "|\x8a|42\n");
}

// Keys arrive one by one without echo, and Enter is 13 because ICRNL is off. ISIG stays on, so
// Ctrl-C still raises its signal. OPOST stays on too, so a written \n reaches the test as \r\n,
// the form of the expected texts below.
static bool modo_grezzo(const termios& t)
{
    return !(t.c_lflag & (ECHO | ICANON)) && (t.c_lflag & ISIG) && !(t.c_iflag & ICRNL) &&
           (t.c_oflag & OPOST) && t.c_cc[VMIN] == 1;
}

// The terminal driver gathers and echoes a line, and turns the \r of Enter into the \n that ends
// it.
static bool modo_righe(const termios& t)
{
    return (t.c_lflag & ECHO) && (t.c_lflag & ICANON) && (t.c_iflag & ICRNL);
}

class TerminalePty : public testing::Test {
protected:
    processo_pty p;
    // Runs after a failed ASSERT too, so a probe still waiting for a key is not left behind.
    void TearDown() override { pty_chiudi(&p); }
    void avvia(const std::vector<std::string>& argomenti, const opzioni_pty& o = opzioni_pty())
    {
        ASSERT_TRUE(pty_avvia(&p, TERMINAL_PROBE_BIN, argomenti, o));
    }
    // The child ended by itself with status 0 and left the pty as it found it.
    void finisce_pulito()
    {
        ASSERT_TRUE(pty_attendi_fine(&p, ATTESA)) << p.letto;
        EXPECT_TRUE(WIFEXITED(p.stato) && WEXITSTATUS(p.stato) == 0) << p.stato;
        termios t;
        ASSERT_TRUE(pty_termios(&p, &t));
        EXPECT_TRUE(termios_uguali(t, p.prima));
    }
};

// The locale decides how bytes that are not plain ASCII are shown, so tests that look at glyphs
// name it.
static opzioni_pty con_lingua(const char* lang)
{
    opzioni_pty o;
    o.ambiente = {std::string("LANG=") + lang};
    return o;
}

// The bytes expected for one cell: move, colours, glyph, reset. Rows and columns count from 1 here
// and from 0 in the probe, so its cell (2, 5) with attribute 0x1E is 3, 6 with colours 93 (14,
// yellow) and 44 (1, blue).
static std::string cella_ansi(int riga, int colonna, int primo, int sfondo, const std::string& glifo)
{
    char s[64];
    snprintf(s, sizeof s, "\x1b[%d;%dH\x1b[%d;%dm", riga, colonna, primo, sfondo);
    return s + glifo + "\x1b[0m";
}

TEST_F(TerminalePty, CellsLandAtTheirPlaceInTheBiosColours)
{
    avvia({"schermo"}, con_lingua("C.UTF-8"));
    ASSERT_TRUE(pty_attendi_testo(&p, "FINE", ATTESA)) << p.letto;
    finisce_pulito();
    const std::string& out = p.letto;
    size_t pulito = out.find("\x1b[2J\x1b[H");
    ASSERT_NE(pulito, std::string::npos);
    EXPECT_LT(pulito, out.find("\x1b[3;6H"));
    // After the glyph the cursor is moved back onto the cell, because the BIOS call that writes a
    // character leaves the cursor where it was.
    EXPECT_NE(out.find(cella_ansi(3, 6, 93, 44, "A") + "\x1b[3;6H"), std::string::npos);
    // The last cell of the 25 by 80 screen: row 24, column 79 in the probe. Attribute 0x70 is
    // colour 0 on background 7, hence 30 and 47.
    EXPECT_NE(out.find(cella_ansi(25, 80, 30, 47, "Z")), std::string::npos);
    // BIOS order: black, blue, green, cyan, red, magenta, brown, grey, then the bright forms.
    const int primo[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    // Black as background is the terminal's own.
    const int sfondo[16] = {49, 44, 42, 46, 41, 45, 43, 47, 100, 104, 102, 106, 101, 105, 103, 107};
    // The probe gives cell i the colour i on 15 - i. For i = 1 that is blue on yellow, 34 and 103:
    // the top bit of the attribute selects a bright background, not blinking.
    for (int i = 0; i < 16; i++)
    {
        std::string attesa = cella_ansi(6, i + 1, primo[i], sfondo[15 - i], std::string(1, 'a' + i));
        EXPECT_NE(out.find(attesa), std::string::npos) << "colour " << i;
    }
}

struct caso_glifi {
    const char* lang;
    const char* e_grave;  // byte 0x8A
    const char* uno;      // byte 0x01
    const char* canc;     // byte 0x7F
    const char* esc;      // byte 0x1B
    const char* nullo;    // byte 0x00
};

void PrintTo(const caso_glifi& c, std::ostream* os) { *os << c.lang; }

class GlifiPty : public TerminalePty, public testing::WithParamInterface<caso_glifi> {};

TEST_P(GlifiPty, HighAndControlBytesShowAsCp437OrQuestionMark)
{
    const caso_glifi& c = GetParam();
    avvia({"schermo"}, con_lingua(c.lang));
    ASSERT_TRUE(pty_attendi_testo(&p, "FINE", ATTESA)) << p.letto;
    finisce_pulito();
    const std::string& out = p.letto;
    // Must keep the order of the probe's row 0, since glifi[i] is looked for in column i + 1.
    const char* glifi[] = {c.e_grave, c.uno, c.canc, c.esc, c.nullo};
    for (int i = 0; i < 5; i++) {
        EXPECT_NE(out.find(cella_ansi(1, i + 1, 37, 49, glifi[i])), std::string::npos) << i;
    }
    // Console text continues on the cell the BIOS cursor was left on, in UTF-8 whatever the locale.
    EXPECT_NE(out.find("Q\x1b[0m\x1b[11;21Hx\xc3\xa8y\r\n"), std::string::npos);
    // Escape, \r and \n are the only control bytes that may reach the terminal, so the 0x01 and
    // 0x00 of the screen must have become something printable. unsigned char keeps the bytes of a
    // UTF-8 glyph from counting as negative.
    for (unsigned char b : out) {
        EXPECT_TRUE(b >= 0x20 ? b != 0x7F : (b == 0x1B || b == '\r' || b == '\n')) << int(b);
    }
}

// The names come from the index because gtest takes only letters, digits and underscores in them,
// which rules out "C.UTF-8".
INSTANTIATE_TEST_SUITE_P(Locali, GlifiPty,
                         testing::Values(caso_glifi{"C.UTF-8", "\xc3\xa8", "\xe2\x98\xba", "\xe2\x8c\x82",
                                                    "\xe2\x86\x90", " "},
                                         caso_glifi{"C", "?", "?", "?", "?", "?"}),
                         [](const testing::TestParamInfo<caso_glifi>& i) { return i.index == 0 ? "Utf8" : "C"; });

// The system's iconv serves as a second source for the code page, independent of the table under
// test. No text comes back when the converter is missing or the conversion fails.
static std::string da_cp437(const std::string& s)
{
    iconv_t cd = iconv_open("UTF-8", "IBM437");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string();
    // UTF-8 needs at most four bytes for a character and each byte here is one character, so the
    // output cannot run out of room.
    std::string in = s, out(s.size() * 4, '\0');
    char *pi = &in[0], *po = &out[0];
    size_t ni = in.size(), no = out.size();
    size_t r = iconv(cd, &pi, &ni, &po, &no);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        return std::string();
    // no is the room left over, so this keeps just the bytes written.
    out.resize(out.size() - no);
    return out;
}

// The text with every CSI sequence (ESC [ parameters final byte) taken out.
static std::string senza_sequenze(const std::string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '\x1b' || i + 1 >= s.size() || s[i + 1] != '[') {
            r += s[i];
            continue;
        }
        // Skips ESC and [, then runs to the final byte, which the i++ of the outer loop passes
        // over. In ESC [3;6Hx the inner loop stops at H and x is kept. A sequence cut off by the
        // end of the text is dropped.
        for (i += 2; i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E); i++) {
        }
    }
    return r;
}

TEST_F(TerminalePty, HighHalfMatchesTheSystemCp437Table)
{
    std::string alti;
    for (int i = 0x80; i < 0x100; i++)
        alti += static_cast<char>(i);
    std::string atteso = da_cp437(alti);
    // Without a converter there is nothing to compare with, so the test is skipped and not failed.
    if (atteso.empty())
        GTEST_SKIP() << "no IBM437 converter on this system";
    avvia({"tabella"}, con_lingua("C.UTF-8"));
    ASSERT_TRUE(pty_attendi_testo(&p, "FINE", ATTESA)) << p.letto;
    // The probe fills the cells in reading order, so once moves and colours are taken out the 128
    // glyphs stand side by side as one string.
    EXPECT_NE(senza_sequenze(p.letto).find(atteso + "\r\nFINE"), std::string::npos) << p.letto;
}

struct caso_tasto {
    const char* tasti;   // written in one go
    const char* atteso;  // the probe's reports
};

TEST_F(TerminalePty, KeysReadRawAndEscapeSequencesAreNotEscape)
{
    // The bytes of a row arrive together, which is what tells an arrow key from a lone Escape. A
    // whole sequence is reported as a single 0, while Escape followed by x is two keys, 27 and
    // 120.
    const caso_tasto casi[] = {
        {"\r", "TASTO 13\r\n"},
        {"\x1b", "TASTO 27\r\n"},
        {"[", "TASTO 91\r\n"},  // typed after a lone Escape: a key of its own
        {"\x1b[A", "TASTO 0\r\n"},
        {"\x1bOP", "TASTO 0\r\n"},
        {"\x1b[15~", "TASTO 0\r\n"},
        {"\x1b[1;5C", "TASTO 0\r\n"},
        {"\x1bx", "TASTO 27\r\nTASTO 120\r\n"},
        {"\x1b\x1b[B", "TASTO 27\r\nTASTO 0\r\n"},
        {"q", "TASTO 113\r\n"},
    };
    // 12 is the number of reports in the table: ten rows, two of which give two. A row added or
    // removed must change it, or the probe ends too soon or waits for a key that does not come.
    avvia({"tasti", "12"});
    ASSERT_TRUE(pty_attendi_testo(&p, "PRONTO\r\n", ATTESA)) << p.letto;
    ASSERT_TRUE(pty_attendi_termios(&p, modo_grezzo, ATTESA));
    std::string atteso = p.letto;
    for (const caso_tasto& c : casi) {
        // A report such as TASTO 0 is in the output several times; searching from here finds the
        // new one.
        size_t da = p.letto.size();
        ASSERT_TRUE(pty_scrivi(&p, c.tasti));
        atteso += c.atteso;
        // Waiting for each report before the next write also keeps the lone Escape and the [ of
        // the following row from being read as one sequence.
        EXPECT_TRUE(pty_attendi_testo(&p, c.atteso, ATTESA, da)) << c.atteso;
    }
    finisce_pulito();
    EXPECT_EQ(p.letto, atteso);  // no extra keys from sequences, no echo
}

TEST_F(TerminalePty, IntegerReadInLineModeThenKeysAfterItStayWaiting)
{
    avvia({"intero", "2"});
    ASSERT_TRUE(pty_attendi_testo(&p, "DOMANDA\r\n", ATTESA)) << p.letto;
    ASSERT_TRUE(pty_attendi_termios(&p, modo_righe, ATTESA));  // the pty starts in line mode too: only now is it ours
    // x and y are sent along with the answer, so they are already waiting when the probe leaves
    // line mode. Reading past the end of the line, or discarding input at the change of mode,
    // would lose them.
    ASSERT_TRUE(pty_scrivi(&p, "42\rxy"));
    ASSERT_TRUE(pty_attendi_testo(&p, "LETTO 1 42\r\n", ATTESA)) << p.letto;
    EXPECT_TRUE(pty_attendi_testo(&p, "TASTO 120\r\nTASTO 121\r\n", ATTESA)) << p.letto;
    EXPECT_NE(p.letto.find("DOMANDA\r\n42\r\n"), std::string::npos) << "the answer is echoed";
    finisce_pulito();
}

struct caso_fine {
    const char* nome;
    int segnale;        // sent with kill, 0 for none
    const char* tasti;  // typed instead, or null
    int atteso;         // signal that ends the child, 0 for a normal exit
};

void PrintTo(const caso_fine& c, std::ostream* os) { *os << c.nome; }

class FinePty : public TerminalePty, public testing::WithParamInterface<caso_fine> {};

TEST_P(FinePty, SettingsComeBackAndTheTemporaryFileGoesOnSignals)
{
    const caso_fine& c = GetParam();
    const rlimit senza_core = {0, 0};  // SIGQUIT would leave a core file behind
    setrlimit(RLIMIT_CORE, &senza_core);
    cartella_provvisoria cartella;
    std::string file = cartella.percorso + "/temporaneo";
    avvia({"attendi", file}, con_lingua("C.UTF-8"));
    ASSERT_TRUE(pty_attendi_testo(&p, "PRONTO", ATTESA)) << p.letto;
    // The probe prints PRONTO before it calls getch. Waiting for the raw mode as well makes sure
    // that the key or signal comes when the settings have been changed and there is something to
    // restore.
    ASSERT_TRUE(pty_attendi_termios(&p, modo_grezzo, ATTESA));
    struct stat st;
    // The file has to be there now, or its absence at the end would prove nothing.
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The cell drawn before PRONTO already ended with a colour reset, so the one looked for below
    // must come after this point.
    size_t da = p.letto.size();
    // A row may have both. SIGPIPE and SIGXFSZ are sent first and must not end the probe; the k
    // that follows then lets it finish normally.
    if (c.segnale) {
        ASSERT_TRUE(pty_segnale(&p, c.segnale));
    }
    if (c.tasti) {
        ASSERT_TRUE(pty_scrivi(&p, c.tasti));
    }
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA));
    if (c.atteso) {
        EXPECT_TRUE(WIFSIGNALED(p.stato) && WTERMSIG(p.stato) == c.atteso) << p.stato;
        EXPECT_NE(stat(file.c_str(), &st), 0) << "temporary file left behind";
        EXPECT_NE(p.letto.find("\x1b[0m", da), std::string::npos) << "colours not reset";
    } else {
        EXPECT_TRUE(WIFEXITED(p.stato) && WEXITSTATUS(p.stato) == 0) << p.stato;
        // On this path the probe has taken the file off the list with togli_provvisorio, so the
        // end of the program leaves it alone.
        EXPECT_EQ(stat(file.c_str(), &st), 0) << "deleted though no signal came";
    }
    termios t;
    ASSERT_TRUE(pty_termios(&p, &t));
    EXPECT_TRUE(termios_uguali(t, p.prima));
}

// The last two rows use no kill: the terminal driver turns the bytes 0x03 and 0x1C into SIGINT and
// SIGQUIT, which works because ISIG stays on in raw mode.
INSTANTIATE_TEST_SUITE_P(Fini, FinePty,
                         testing::Values(caso_fine{"UscitaNormale", 0, "k", 0},
                                         caso_fine{"Sigint", SIGINT, nullptr, SIGINT},
                                         caso_fine{"Sigterm", SIGTERM, nullptr, SIGTERM},
                                         caso_fine{"Sighup", SIGHUP, nullptr, SIGHUP},
                                         caso_fine{"Sigusr1", SIGUSR1, nullptr, SIGUSR1},
                                         caso_fine{"Sigusr2", SIGUSR2, nullptr, SIGUSR2},
                                         caso_fine{"Sigalrm", SIGALRM, nullptr, SIGALRM},
                                         caso_fine{"Sigvtalrm", SIGVTALRM, nullptr, SIGVTALRM},
                                         caso_fine{"Sigprof", SIGPROF, nullptr, SIGPROF},
                                         caso_fine{"Sigxcpu", SIGXCPU, nullptr, SIGXCPU},
                                         caso_fine{"Sigabrt", SIGABRT, nullptr, SIGABRT},
                                         caso_fine{"Sigsegv", SIGSEGV, nullptr, SIGSEGV},
                                         caso_fine{"Sigbus", SIGBUS, nullptr, SIGBUS},
                                         caso_fine{"Sigfpe", SIGFPE, nullptr, SIGFPE},
                                         caso_fine{"Sigill", SIGILL, nullptr, SIGILL},
                                         caso_fine{"Sigsys", SIGSYS, nullptr, SIGSYS},
                                         caso_fine{"Sigpipe", SIGPIPE, "k", 0},
                                         caso_fine{"Sigxfsz", SIGXFSZ, "k", 0},
                                         caso_fine{"CtrlC", 0, "\x03", SIGINT},
                                         caso_fine{"CtrlBackslash", 0, "\x1c", SIGQUIT}),
                         [](const testing::TestParamInfo<caso_fine>& i) { return std::string(i.param.nome); });

// Carries p.prima to come_iniziale, which is handed nothing but the current settings. Set it
// before the wait that uses it.
static termios iniziale;  // the pty's settings before the probe started

static bool come_iniziale(const termios& t)
{
    return termios_uguali(t, iniziale);
}

TEST_F(TerminalePty, CtrlZHandsTheSettingsBackUntilTheProgramGoesOn)
{
    avvia({"tasti", "1"}, con_lingua("C.UTF-8"));
    ASSERT_TRUE(pty_attendi_testo(&p, "PRONTO", ATTESA)) << p.letto;
    ASSERT_TRUE(pty_attendi_termios(&p, modo_grezzo, ATTESA));
    iniziale = p.prima;
    // Ctrl-Z, which the driver turns into SIGTSTP. The settings must come back while the probe is
    // stopped, as a shell would need them then.
    ASSERT_TRUE(pty_scrivi(&p, "\x1a"));
    EXPECT_TRUE(pty_attendi_termios(&p, come_iniziale, ATTESA));
    // On going on, the probe must set raw mode again, and the key sent afterwards shows that its
    // wait for one survived the stop.
    ASSERT_TRUE(pty_segnale(&p, SIGCONT));
    EXPECT_TRUE(pty_attendi_termios(&p, modo_grezzo, ATTESA));
    ASSERT_TRUE(pty_scrivi(&p, "k"));
    EXPECT_TRUE(pty_attendi_testo(&p, "TASTO 107", ATTESA)) << p.letto;
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA));
    termios t;
    ASSERT_TRUE(pty_termios(&p, &t));
    EXPECT_TRUE(termios_uguali(t, p.prima));
}

TEST_F(TerminalePty, OutputToAPipeCarriesOnlyTheConsoleBytes)
{
    opzioni_pty o = con_lingua("C.UTF-8");
    // Standard output is no terminal here, although the pty is there. The probe draws the same
    // cells as before, and none of them may leave bytes on the pipe or on the pty.
    o.uscita_su_pipe = true;
    avvia({"schermo"}, o);
    finisce_pulito();
    pty_leggi(&p, 50);
    // \n stands without \r, since a pipe has no terminal driver to add it.
    EXPECT_EQ(p.uscita_pipe, "x\xc3\xa8y\nFINE\n");
    EXPECT_EQ(p.letto, "");
}

struct caso_ingresso {
    const char* nome;
    ingresso_pty ingresso;
    const char* testo;
    const char* atteso;
};

void PrintTo(const caso_ingresso& c, std::ostream* os) { *os << c.nome; }

class IngressoPty : public TerminalePty, public testing::WithParamInterface<caso_ingresso> {};

TEST_P(IngressoPty, WithoutATerminalNoKeyIsEverWaitingAndInputIsLeftToScanf)
{
    const caso_ingresso& c = GetParam();
    opzioni_pty o;
    o.ingresso = c.ingresso;
    o.testo_ingresso = c.testo;
    // With no number after the mode, the probe waits for no keys once it has read the integer.
    avvia({"intero"}, o);
    finisce_pulito();
    EXPECT_EQ(p.letto, c.atteso);
}

// -7 is what the probe puts in the variable beforehand: at the end of input the result is -1 and
// the variable keeps it. In the second row kbhit answers 0 although 7 is waiting in the pipe, and
// the 7 is then still there for the read.
INSTANTIATE_TEST_SUITE_P(
    Ingressi, IngressoPty,
    testing::Values(caso_ingresso{"Nullo", INGRESSO_NULLO, "", "KBHIT 0 GETCH 0\r\nLETTO -1 -7\r\n"},
                    caso_ingresso{"Pipe", INGRESSO_TESTO, "7\n", "KBHIT 0 GETCH 0\r\nLETTO 1 7\r\n"}),
    [](const testing::TestParamInfo<caso_ingresso>& i) { return std::string(i.param.nome); });

// What fa() writes to standard output, a pipe, in a child process that
// started the terminal layer; *stato as waitpid gives it.
static std::string uscita_del_figlio(void (*fa)(), int* stato)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        return "pipe?";
    pid_t figlio = fork();
    if (figlio == 0) {
        close(tubo[0]);
        dup2(tubo[1], STDOUT_FILENO);
        close(tubo[1]);
        // Started after the redirection, so that the layer finds the pipe as its output.
        avvia_terminale();
        fa();
        // exit and not _exit, because writing the text held back is part of what is tested.
        exit(0);
    }
    // While this process keeps a write end open, read would not return 0 and the loop below would
    // not finish.
    close(tubo[1]);
    std::string letto;
    char blocco[4096];
    // 0 is the end of the output. A read broken off by a signal is tried again; another error ends
    // the loop with what has arrived.
    for (ssize_t n; (n = read(tubo[0], blocco, sizeof blocco)) != 0;)
        if (n > 0)
            letto.append(blocco, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    close(tubo[0]);
    // Comes after the reading: a child with more output than the pipe holds would block, and
    // waiting for it first would leave both stuck.
    waitpid(figlio, stato, 0);
    return letto;
}

// Dots by the thousand between lines, then the end of the program.
static void molti_punti()
{
    for (int k = 0; k < 3; k++) {
        scrivi_console_differita("\nSto cercando %d", k);
        for (int i = 0; i < 5000; i++)
            scrivi_console_differita(".");
        // Written at once, so it must first push out the dots held back, or the line would
        // overtake them.
        scrivi_console("\nRiga %d\n", k);
    }
    scrivi_console_differita("fine");
}

static void punti_poi_segnale()
{
    scrivi_console_differita("...");
    // The dots are still held back at this point, so the handling of the signal has to write them
    // before the process dies of it.
    raise(SIGTERM);
}

// A child forked after svuota_console holds no copy of the text held
// before, even when it ends through exit.
static void punti_e_fork()
{
    scrivi_console_differita("prima");
    svuota_console();
    pid_t nipote = fork();
    if (nipote == 0) {
        scrivi_console_differita("[nipote]");
        exit(0);
    }
    int s;
    // The parent writes again only after the child has ended, which fixes the order prima,
    // [nipote], dopo.
    waitpid(nipote, &s, 0);
    scrivi_console_differita("dopo");
}

TEST(ConsoleDifferita, HeldBackTextComesOutWholeAndInOrder)
{
    // Repeats the rounds and counts of molti_punti, so the two have to change together.
    std::string attesa;
    for (int k = 0; k < 3; k++)
        attesa += "\nSto cercando " + std::to_string(k) + std::string(5000, '.') + "\nRiga " +
                  std::to_string(k) + "\n";
    attesa += "fine";
    const struct {
        const char* nome;
        void (*fa)();
        std::string attesa;
        int segnale;  // the one that ends the child, else 0
    } casi[] = {
        {"a thousand dots, lines, exit", molti_punti, attesa, 0},
        {"a terminating signal", punti_poi_segnale, "...", SIGTERM},
        {"a fork", punti_e_fork, "prima[nipote]dopo", 0},
    };
    for (const auto& c : casi) {
        int stato = 0;
        EXPECT_EQ(uscita_del_figlio(c.fa, &stato), c.attesa) << c.nome;
        if (c.segnale)
            EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == c.segnale) << c.nome;
        else
            EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << c.nome;
    }
}

// Text held back that cannot be written at exit (a full disk) ends the
// program with status 1, as a failed write during the run does.
TEST(ConsoleDifferita, AFailedWriteAtExitEndsWithStatusOne)
{
    pid_t figlio = fork();
    if (figlio == 0) {
        // Opens like a file, but each write to it fails for lack of space.
        int pieno = open("/dev/full", O_WRONLY);
        int nulla = open("/dev/null", O_WRONLY);
        // Status 2 keeps a system without these devices apart from the status 1 under test.
        if (pieno < 0 || nulla < 0)
            _exit(2);
        dup2(pieno, STDOUT_FILENO);
        dup2(nulla, STDERR_FILENO);
        avvia_terminale();
        scrivi_console_differita("...");
        // The three dots have not been written yet, so the write fails inside exit, and the layer
        // has to replace the status 0 given here.
        exit(0);
    }
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 1);
}

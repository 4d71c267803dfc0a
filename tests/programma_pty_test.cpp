// The program at a real terminal: answers, keys during the search, and the terminal left as found.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>
#include <vector>
#include "tests/aiuto.h"
#include "tests/pty_util.h"

const int ATTESA = 20000;  // ms; generous, the sanitizer build is slow

// Thirteen four-letter words with no letter in common: no two can cross, so
// the 34 free cells of a 6 by 6 square with 2 solution cells can never be
// covered, yet every empty cell can always start a word (each has three rays
// of four cells, and two solution cells block at most two). The search runs
// until a key ends it.
static std::string dizionario_senza_fine()
{
    const std::string lettere = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string d;
    for (size_t i = 0; i < lettere.size(); i += 4)
        d += lettere.substr(i, 4) + "\r\n";
    return d;
}

static bool modo_righe(const termios& t)
{
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

static int conta(const std::string& testo, const std::string& pezzo)
{
    int n = 0;
    for (size_t p = testo.find(pezzo); p != std::string::npos; p = testo.find(pezzo, p + 1))
        n++;
    return n;
}

class ProgrammaPty : public testing::Test {
protected:
    processo_pty p;
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    void TearDown() override { pty_chiudi(&p); }

    void avvia(const std::string& dizionario, const std::vector<std::string>& argomenti = {})
    {
        scrivi_file(cartella + "/dizio.txt", dizionario);
        opzioni_pty o;
        o.cartella = cartella;
        o.ambiente = {"LANG=C.UTF-8"};
        ASSERT_TRUE(pty_avvia(&p, DORVELTA_BIN, argomenti, o));
    }
    // Answers a question once the program reads it as a line.
    void rispondi(const std::string& domanda, const std::string& tasti)
    {
        ASSERT_TRUE(pty_attendi_testo(&p, domanda, ATTESA)) << p.letto;
        ASSERT_TRUE(pty_attendi_termios(&p, modo_righe, ATTESA));
        ASSERT_TRUE(pty_scrivi(&p, tasti));
    }
    void terminale_come_prima()
    {
        termios t;
        ASSERT_TRUE(pty_termios(&p, &t));
        EXPECT_TRUE(termios_uguali(t, p.prima));
    }
    bool risultato_presente() { return access((cartella + "/output.txt").c_str(), F_OK) == 0; }
};

TEST_F(ProgrammaPty, KeysTypedWithTheAnswersAreDroppedAndEscapeEndsTheRun)
{
    avvia(dizionario_senza_fine());
    rispondi("Dimensione del quadrato?", "6\r");
    // The Escape typed with the last answer must not reach the search.
    rispondi("Lunghezza soluzione?", "2\r\x1b");
    ASSERT_TRUE(pty_attendi_testo(&p, "Sto cercando un dorvelta.....", ATTESA)) << p.letto;
    pty_leggi(&p, 200);
    EXPECT_EQ(p.letto.find("Interruzione"), std::string::npos);
    ASSERT_TRUE(pty_scrivi(&p, "\x1b"));
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA)) << p.letto;
    EXPECT_TRUE(WIFEXITED(p.stato) && WEXITSTATUS(p.stato) == 0);
    EXPECT_NE(p.letto.find("Interruzione! Non ho fatto in tempo..."), std::string::npos);
    EXPECT_FALSE(risultato_presente());
    terminale_come_prima();
}

TEST_F(ProgrammaPty, EnterStartsANewAttempt)
{
    avvia(dizionario_senza_fine());
    rispondi("Dimensione del quadrato?", "6\r");
    rispondi("Lunghezza soluzione?", "2\r");
    ASSERT_TRUE(pty_attendi_testo(&p, "Sto cercando un dorvelta...", ATTESA)) << p.letto;
    ASSERT_TRUE(pty_scrivi(&p, "\r"));
    size_t dopo = p.letto.size();
    ASSERT_TRUE(pty_attendi_testo(&p, "Sto cercando un dorvelta.", ATTESA, dopo)) << p.letto;
    EXPECT_EQ(conta(p.letto, "incartato"), 0) << "the new attempt comes from Enter, not a dead end";
    ASSERT_TRUE(pty_scrivi(&p, "\x1b"));
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA));
    terminale_come_prima();
}

TEST_F(ProgrammaPty, SuccessAtATerminalShowsTheAccentedMessage)
{
    // A seed whose search ends at once: some seeds (one in two hundred, 163
    // among them) search 6 by 6 with 3 cells on these words for longer than
    // the test waits.
    avvia(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"), {"--seme", "1"});
    rispondi("Dimensione del quadrato?", "6\r");
    rispondi("Lunghezza soluzione?", "3\r");
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA)) << p.letto;
    EXPECT_TRUE(WIFEXITED(p.stato) && WEXITSTATUS(p.stato) == 0);
    EXPECT_NE(p.letto.find("La soluzione \xc3\xa8 nel file: output.txt"), std::string::npos);
    // The banner is drawn on the terminal: row 3, column 7 in ANSI's 1-based terms.
    EXPECT_NE(p.letto.find("\x1b[3;7H"), std::string::npos);
    EXPECT_TRUE(risultato_presente());
    terminale_come_prima();
}

// A ring one cell wide with words of five letters or more: wherever the solution
// cell falls it cuts a side short of five, so no draw of it can be covered. The
// search draws again and again, and Escape must still end it.
TEST_F(ProgrammaPty, EscapeEndsTheSearchOfAShapeNoSolutionDrawCanLeaveCoverable)
{
    scrivi_file(cartella + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    scrivi_file(cartella + "/anello.txt", "#####\n#...#\n#...#\n#...#\n#####\n");
    opzioni_pty o;
    o.cartella = cartella;
    o.ambiente = {"LANG=C.UTF-8"};
    ASSERT_TRUE(pty_avvia(&p, DORVELTA_BIN,
                          {"--forma", "anello.txt", "--minima", "5", "--soluzione", "1", "--json", "g.json", "dizio.txt"},
                          o));
    ASSERT_TRUE(pty_attendi_testo(&p, "Lunghezza soluzione gioco -> 1", ATTESA)) << p.letto;
    pty_leggi(&p, 300);
    ASSERT_TRUE(pty_scrivi(&p, "\x1b"));
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA)) << p.letto;
    EXPECT_TRUE(WIFEXITED(p.stato) && WEXITSTATUS(p.stato) == 0);
    EXPECT_NE(p.letto.find("Interruzione! Non ho fatto in tempo..."), std::string::npos) << p.letto;
    EXPECT_FALSE(risultato_presente());
    terminale_come_prima();
}

TEST_F(ProgrammaPty, CtrlCDuringTheSearchGivesTheTerminalBack)
{
    avvia(dizionario_senza_fine());
    rispondi("Dimensione del quadrato?", "6\r");
    rispondi("Lunghezza soluzione?", "2\r");
    ASSERT_TRUE(pty_attendi_testo(&p, "Sto cercando un dorvelta...", ATTESA)) << p.letto;
    ASSERT_TRUE(pty_scrivi(&p, "\x03"));
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA));
    EXPECT_TRUE(WIFSIGNALED(p.stato) && WTERMSIG(p.stato) == SIGINT) << p.stato;
    EXPECT_FALSE(risultato_presente());
    terminale_come_prima();
}

// True if some SGR sequence (ESC [ digits and semicolons, then m) is in the text.
static bool ha_colori(const std::string& s)
{
    for (size_t p = s.find("\x1b["); p != std::string::npos; p = s.find("\x1b[", p + 1)) {
        size_t q = p + 2;
        while (q < s.size() && ((s[q] >= '0' && s[q] <= '9') || s[q] == ';'))
            q++;
        if (q < s.size() && s[q] == 'm')
            return true;
    }
    return false;
}

TEST_F(ProgrammaPty, BannerSuitsTheTerminalAndNamesShowAsTyped)
{
    struct caso {
        const char* nome;
        std::vector<std::string> ambiente;
        bool colori, sequenze;
    } casi[] = {
        {"xterm", {"TERM=xterm-256color"}, true, true},
        {"NO_COLOR", {"TERM=xterm", "NO_COLOR=1"}, false, true},
        {"NO_COLOR vuoto", {"TERM=xterm", "NO_COLOR="}, true, true},
        {"dumb", {"TERM=dumb"}, false, false},
        {"sconosciuto", {"TERM=telescrivente"}, false, false},
        {"senza TERM", {"TERM="}, false, false},
    };
    for (const caso& c : casi) {
        processo_pty q;
        opzioni_pty o;
        o.cartella = cartella;
        o.ambiente = c.ambiente;
        o.ambiente.push_back("LANG=C.UTF-8");
        ASSERT_TRUE(pty_avvia(&q, DORVELTA_BIN, {"citt\xc3\xa0.txt"}, o));
        ASSERT_TRUE(pty_attendi_fine(&q, ATTESA)) << q.letto;
        const std::string& out = q.letto;
        EXPECT_NE(out.find("Non esiste il file \"citt\xc3\xa0.txt\"."), std::string::npos)
            << c.nome << out;
        EXPECT_EQ(ha_colori(out), c.colori) << c.nome << out;
        EXPECT_EQ(out.find("40m"), std::string::npos) << c.nome << ": a black box";
        EXPECT_EQ(out.find('\x1b') != std::string::npos, c.sequenze) << c.nome << out;
        if (c.colori)
            EXPECT_NE(out.find("\x1b[3;7H\x1b[32;49mP"), std::string::npos) << c.nome << out;
        else if (c.sequenze)
            EXPECT_NE(out.find("\x1b[3;7HP\x1b[3;7H"), std::string::npos) << c.nome << out;
        else
            EXPECT_NE(out.find("\r\n\r\n      Pelunex - Dorvelta\r\n\r\n      "
                               "dorvelta@pelunex.example\r\n\r\n"),
                      std::string::npos)
                << c.nome << out;
        pty_chiudi(&q);
    }
}

TEST_F(ProgrammaPty, AccentedNamesInEveryMessageAsTyped)
{
    scrivi_file(cartella + "/citt\xc3\xa0.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    opzioni_pty o;
    o.cartella = cartella;
    o.ambiente = {"LANG=C.UTF-8"};
    ASSERT_TRUE(pty_avvia(&p, DORVELTA_BIN,
                          {"citt\xc3\xa0.txt", "-l", "6", "-s", "2", "--seme", "1", "-o", "s\xc3\xac.txt"},
                          o));
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA)) << p.letto;
    EXPECT_TRUE(WIFEXITED(p.stato) && WEXITSTATUS(p.stato) == 0) << p.letto;
    EXPECT_NE(p.letto.find("La soluzione \xc3\xa8 nel file: s\xc3\xac.txt\r\n"), std::string::npos)
        << p.letto;
    EXPECT_EQ(access((cartella + "/s\xc3\xac.txt").c_str(), F_OK), 0);
}

// Past the first hundred dead ends a terminal sees their running count on
// one line rewritten in place (so the lines above stay on screen), and the
// final count is the summary's; a pipe gets the hundred lines and the summary only.
TEST_F(ProgrammaPty, PastAHundredDeadEndsOneLineKeepsTheirCount)
{
    scrivi_file(cartella + "/dizio.txt", "CASA\r\nPANE\r\n");
    const std::vector<std::string> argomenti = {"-l", "20", "-s", "4", "--seme", "1", "--tentativi", "40"};
    opzioni_pty o;
    o.cartella = cartella;
    o.ambiente = {"LANG=C.UTF-8"};
    ASSERT_TRUE(pty_avvia(&p, DORVELTA_BIN, argomenti, o));
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA)) << p.letto;
    EXPECT_TRUE(WIFEXITED(p.stato) && WEXITSTATUS(p.stato) == 1);
    const std::string riga = "Mi sono incartato. Riprovo da capo...\r\n";
    EXPECT_EQ(conta(p.letto, riga), 100);
    const size_t dopo = p.letto.rfind(riga) + riga.size();
    const size_t fine = p.letto.find("\r\nIn tutto 40 tentativi, con ", dopo);
    ASSERT_NE(fine, std::string::npos) << p.letto.substr(dopo);
    const std::string conti = p.letto.substr(dopo, fine - dopo);
    EXPECT_EQ(conti.rfind("\rMi sono incartato 101 volte. Riprovo da capo...", 0), 0u) << conti;
    EXPECT_EQ(conti.find('\n'), std::string::npos) << conti;
    EXPECT_EQ(conti.find("Sto cercando"), std::string::npos) << conti;
    EXPECT_LT(conti.size(), 2000u);
    // The last count shown is the one the summary gives.
    const size_t ultimo = conti.rfind("\rMi sono incartato ") + 19;
    const std::string numero = conti.substr(ultimo, conti.find(' ', ultimo) - ultimo);
    EXPECT_EQ(p.letto.find("In tutto 40 tentativi, con " + numero + " vicoli ciechi", fine), fine + 2)
        << numero << p.letto.substr(fine, 120);

    std::string argomenti_pipe;
    for (const std::string& a : argomenti)
        argomenti_pipe += a + " ";
    std::string uscita;
    EXPECT_EQ(esegui_programma(cartella, argomenti_pipe, "", &uscita), 1);
    EXPECT_EQ(conta(uscita, "\nMi sono incartato. Riprovo da capo...\n"), 100);
    EXPECT_EQ(uscita.find('\r'), std::string::npos);
    EXPECT_EQ(uscita.find("volte"), std::string::npos);
    EXPECT_NE(uscita.find("\nIn tutto 40 tentativi, con " + numero +
                          " vicoli ciechi: oltre i primi 100 non li ho scritti.\n"),
              std::string::npos)
        << uscita.substr(uscita.size() > 500 ? uscita.size() - 500 : 0);
}

// With the result on standard output (a pipe here), the console and the
// screen go to standard error, the terminal: the pipe gets the file alone.
TEST_F(ProgrammaPty, TheResultOnStandardOutputLeavesTheScreenToStandardError)
{
    scrivi_file(cartella + "/dizio.txt",
                "CASA\r\nALBERO\r\nPANE\r\nLUNA\r\nSOLE\r\nMARE\r\nORSO\r\nRANA\r\nARCO\r\nNASO\r\n"
                "SALE\r\nLANA\r\nCANE\r\nOCA\r\nRAME\r\nREMO\r\nNOTA\r\nROSA\r\nMELA\r\nPERA\r\n");
    std::string atteso;
    ASSERT_EQ(esegui_programma(cartella, "-l 6 -s 3 --seme 1 --tentativi 50 -o file.txt", "", &atteso), 0)
        << atteso;
    opzioni_pty o;
    o.cartella = cartella;
    o.ambiente = {"LANG=C.UTF-8"};
    o.uscita_su_pipe = true;
    ASSERT_TRUE(pty_avvia(&p, DORVELTA_BIN, {"-l", "6", "-s", "3", "--seme", "1", "--tentativi", "50", "-o", "-"}, o));
    ASSERT_TRUE(pty_attendi_fine(&p, ATTESA)) << p.letto;
    EXPECT_TRUE(WIFEXITED(p.stato) && WEXITSTATUS(p.stato) == 0) << p.letto;
    EXPECT_EQ(p.uscita_pipe, leggi_file(cartella + "/file.txt"));
    EXPECT_NE(p.letto.find("\x1b[2J"), std::string::npos);  // the screen cleared, on the terminal
    EXPECT_NE(p.letto.find("Trovato!"), std::string::npos) << p.letto;
    EXPECT_NE(p.letto.find("La soluzione \xc3\xa8 sull'uscita standard"), std::string::npos);
    EXPECT_EQ(access((cartella + "/-").c_str(), F_OK), -1);
    terminale_come_prima();
}

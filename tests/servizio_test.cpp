// The setter's page: the form read into options and back into a command line,
// the console's words taken to their field, and the server itself on an
// ephemeral port of 127.0.0.1 (puzzles as the command line makes them,
// errors, bounds, headers, escaping, the time limit, too many at once, Ctrl-C).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "dorvelta/servizio/richiesta.h"
#include "tests/cartella.h"

namespace {

// Gives a case's fields as a nested brace list. The pair's key is const because that is the map's
// own element type, which its list constructor takes. A multimap keeps a repeated field name
// instead of dropping it.
std::multimap<std::string, std::string> modulo(std::initializer_list<std::pair<const std::string, std::string>> c)
{
    return std::multimap<std::string, std::string>(c);
}

// Reads two forms into the same richiesta_gioco. The first sets nearly every field, so each option
// has to appear in the command line in a fixed order. The second sets mostly defaults, so the
// options have to disappear again. The number after the kind of output is the seed used when the
// form has none: the form's 42 wins over 7 in the first, 123 is kept in the second.
TEST(Richiesta, TheFormGivesTheOptionsOfTheCommandLine)
{
    richiesta_gioco r;
    messaggio_campo e;
    ASSERT_TRUE(leggi_richiesta(modulo({{"titolo", " Il mare "}, {"parole", "sole, mare\r\n\n  onda ,"},
                                        {"frase", "buone vacanze"}, {"lato", "20"}, {"altezza", "12"},
                                        {"forma", "cuore"}, {"direzioni", "medio"}, {"vocabolario", "facile"},
                                        {"minima", "5"}, {"massima", "9"}, {"seme", "42"}, {"formato", "A5"}}),
                                USCITA_PDF, 7, &r, &e));
    // Commas and line ends both separate words, spaces around a word are cut and empty pieces are
    // dropped: "sole, mare\r\n\n  onda ," becomes three lines, with nothing for the blank line or
    // the last comma.
    EXPECT_EQ(r.tema, "sole\nmare\nonda\n");
    EXPECT_EQ(r.seme, 42u);
    EXPECT_EQ(riga_di_comando(r),
              "dorvelta --titolo 'Il mare' --lato 20x12 --forma cuore --direzioni medio --vocabolario facile "
              "--frase 'buone vacanze' --tema tema.txt --minima 5 --massima 9 --seme 42 --pdf gioco.pdf --formato A5");
    EXPECT_EQ(r.file, "gioco.pdf");

    // The defaults are left out, the seed drawn is kept, the view asks for JSON and shows the PDF's line.
    ASSERT_TRUE(leggi_richiesta(modulo({{"caselle", "9"}, {"forma", "quadrato"}, {"direzioni", "difficile"},
                                        {"vocabolario", "normale"}, {"altezza", "15"}, {"formato", "A5"}}),
                                USCITA_VISTA, 123, &r, &e));
    // An altezza of 15 equals the default side, so the size is written as 15 and not 15x15. The A5
    // of the form is left out too, although the line names a PDF, because the request is for the
    // view.
    EXPECT_EQ(riga_di_comando(r), "dorvelta --lato 15 --soluzione 9 --seme 123 --pdf gioco.pdf");
    EXPECT_EQ(r.uscite, (std::vector<std::string>{"--json", "gioco.json"}));
    // r still held the three words of the first form, so this also shows that a reading clears
    // what an earlier one left.
    EXPECT_TRUE(r.tema.empty());
}

TEST(Richiesta, FieldsOutOfBoundsOrChoicesNotOffered)
{
    // Each row spoils one field, with the others valid or absent. campo is the field that must be
    // blamed and testo a piece of the message. The lengths are one byte past their constants, and
    // 4294967296 is 2^32, one more than 32 unsigned bits hold. The row made only of commas
    // contains no word at all, so it is its length in bytes that has it refused.
    const struct {
        std::multimap<std::string, std::string> campi;
        const char* campo;
        const char* testo;
    } casi[] = {
        {modulo({{"lato", "15"}}), "frase", "Scrivi la frase"},
        {modulo({{"frase", std::string(BYTE_FRASE + 1, 'a')}}), "frase", "La frase è troppo lunga"},
        {modulo({{"frase", "ciao\xff"}}), "frase", "non è un testo UTF-8"},
        {modulo({{"frase", "ci\nao"}}), "frase", "non è un testo UTF-8"},
        {modulo({{"frase", "ciao"}, {"titolo", std::string(BYTE_TITOLO + 1, 't')}}), "titolo", "troppo lungo"},
        {modulo({{"frase", "ciao"}, {"parole", std::string(BYTE_PAROLA + 1, 'p')}}), "parole", "troppo lunga"},
        {modulo({{"frase", "ciao"}, {"parole", std::string(BYTE_TEMA + 1, ',')}}), "parole", "troppe"},
        {modulo({{"frase", "ciao"}, {"parole", "sole\x01"}}), "parole", "caratteri di controllo"},
        {modulo({{"frase", "ciao"}, {"forma", "/etc/passwd"}}), "forma", "Scegli una delle forme"},
        {modulo({{"frase", "ciao"}, {"direzioni", "N,S"}}), "direzioni", "Scegli facile"},
        {modulo({{"frase", "ciao"}, {"vocabolario", "x"}}), "vocabolario", "Scegli facile"},
        {modulo({{"frase", "ciao"}, {"formato", "A3"}}), "formato", "Scegli A4"},
        {modulo({{"frase", "ciao"}, {"seme", "-1"}}), "seme", "Il seme è un numero"},
        {modulo({{"frase", "ciao"}, {"seme", "4294967296"}}), "seme", "Il seme è un numero"},
        {modulo({{"frase", "ciao"}, {"lato", std::string(BYTE_NUMERO + 1, '1')}}), "lato", "Scrivi un numero"},
        // A puzzle's range, not the plain run's.
        {modulo({{"frase", "ciao"}, {"lato", "50"}}), "lato", "Il lato va da 5 a 30, non 50."},
        {modulo({{"frase", "ciao"}, {"lato", "4"}}), "lato", "Il lato va da 5 a 30, non 4."},
        {modulo({{"frase", "ciao"}, {"lato", "20"}, {"altezza", "31"}}), "altezza", "L'altezza va da 5 a 30"},
    };
    // The request and the message are new for each row, so a message left by one row cannot
    // satisfy the next.
    for (const auto& c : casi) {
        richiesta_gioco r;
        messaggio_campo e;
        EXPECT_FALSE(leggi_richiesta(c.campi, USCITA_VISTA, 1, &r, &e)) << c.testo;
        EXPECT_EQ(e.campo, c.campo) << e.testo;
        EXPECT_NE(e.testo.find(c.testo), std::string::npos) << e.testo;
    }
    // A hundred words are taken, one more is not.
    std::string cento;
    // Builds parola0, to parola99, with a comma after each. The last comma adds no empty word, so
    // the count is exactly 100, and "altra" put after it becomes the 101st.
    for (int i = 0; i < 100; i++)
        cento += "parola" + std::to_string(i) + ",";
    richiesta_gioco r;
    messaggio_campo e;
    EXPECT_TRUE(leggi_richiesta(modulo({{"frase", "ciao"}, {"parole", cento}}), USCITA_VISTA, 1, &r, &e));
    EXPECT_FALSE(leggi_richiesta(modulo({{"frase", "ciao"}, {"parole", cento + "altra"}}), USCITA_VISTA, 1, &r, &e));
}

TEST(Richiesta, QuotedForAShell)
{
    richiesta_gioco r;
    messaggio_campo e;
    // The seed 0 comes from the argument, since the form has none, and must be printed like any
    // other: zero does not mean that the seed is missing.
    ASSERT_TRUE(leggi_richiesta(modulo({{"frase", "l'amico $HOME `x`"}}), USCITA_SVG, 0, &r, &e));
    // Inside single quotes a shell leaves $HOME and the backquotes as they are; only the
    // apostrophe needs care. It closes the quotes, adds an escaped apostrophe and opens them
    // again, so l'amico is written 'l'\''amico'.
    EXPECT_EQ(riga_di_comando(r), "dorvelta --lato 15 --frase 'l'\\''amico $HOME `x`' --seme 0 --svg gioco.svg");
    // The server's dictionary last, as the command line names it.
    EXPECT_EQ(riga_di_comando(r, "/casa/l'elenco mio.txt"),
              "dorvelta --lato 15 --frase 'l'\\''amico $HOME `x`' --seme 0 --svg gioco.svg '/casa/l'\\''elenco mio.txt'");
}

TEST(Richiesta, TheConsolesWordsGoToTheirField)
{
    // errori is what the run wrote as errors and console its ordinary output; at most one of them
    // is filled in a row. The expected text has lost the leading "dorvelta: " and the usage lines,
    // and its sentences are joined by a space. The --minima row names the side as well, yet the
    // blame goes to minima. An empty campo means that no field is at fault, and two empty outputs
    // still give a general message.
    const struct {
        const char* errori;
        const char* console;
        const char* campo;
        const char* testo;
    } casi[] = {
        {"dorvelta: --lato vuole un numero da 5 a 20, non \"99\".\nUso: dorvelta [opzioni] [dizionario]\n"
         "Prova \"dorvelta --help\" per l'elenco delle opzioni.\n",
         "", "lato", "--lato vuole un numero da 5 a 20, non \"99\"."},
        {"dorvelta: la frase ha 86 lettere, troppe per il lato 12: al massimo 28 si trovano in tempi ragionevoli.\n"
         "Usa una frase più corta o un lato più grande.\nUso: x\n",
         "", "frase",
         "la frase ha 86 lettere, troppe per il lato 12: al massimo 28 si trovano in tempi ragionevoli. Usa una "
         "frase più corta o un lato più grande."},
        {"dorvelta: --minima 9 è più del lato, 8: nessuna parola ci starebbe.\n", "", "minima", "--minima 9"},
        {"", "\nNel file ho trovato 3 parole.\n\nSto cercando un dorvelta...\nMi sono incartato. Riprovo da capo...\n"
             "\nLe parole del tema non entrano tutte in un quadrato di lato 8: prova un lato più grande.\n",
         "parole", "Le parole del tema non entrano tutte"},
        {"", "\nNessuna parola del tema \"tema.txt\" può entrare nel gioco.\nCorreggi il file del tema o scegli "
             "un lato più grande.\n",
         "parole", "Nessuna parola del tema \"tema.txt\" può entrare nel gioco. Correggi"},
        {"", "Lunghezza soluzione gioco -> 0\n\nLunghezza soluzione errata: deve essere da 1 a 28.\n", "caselle",
         "Lunghezza soluzione errata: deve essere da 1 a 28."},
        {"", "\nTentativi esauriti: nessun dorvelta trovato in 5 tentativi.\n", "", "Tentativi esauriti"},
        {"", "", "", "Il gioco non è riuscito."},
    };
    for (const auto& c : casi) {
        messaggio_campo m = errore_della_corsa(c.errori, c.console);
        EXPECT_EQ(m.campo, c.campo) << m.testo;
        // Compares the start of the message and not just any part of it, so a program name or a
        // progress line left in front makes the row fail. What follows the expected piece is free.
        EXPECT_EQ(m.testo.compare(0, strlen(c.testo), c.testo), 0) << m.testo;
    }
    // This run succeeded, as "Trovato!" shows, but left out a word of eight letters on a side of
    // 6. That gives a notice for the words' field, not an error.
    std::vector<messaggio_campo> a = avvisi_della_corsa(
        "\nParola del tema lasciata fuori: \"elefante\" (è più lunga del lato, 6).\n\nTrovato!\n");
    // Must stop the test when the count is wrong, because the next line reads the first element.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].campo, "parole");
}

}  // namespace

#ifdef DORVELTA_SERVIZIO
#include <httplib.h>

namespace {

// The server started from the program, on a free port, its console read
// until it tells the address; stopped (SIGTERM) when the holder goes.
struct servizio_avviato {
    // Above zero only while there is a child still to be waited for. A test that calls waitpid
    // itself must set this back to -1, or the destructor would signal and wait for a process that
    // is already gone.
    pid_t pid = -1;
    // Stays 0 when the server ends before telling its address, so the tests check it before they
    // connect.
    int porta = 0;
    FILE* console = nullptr;
    // All the console text read so far: the opening lines from the constructor, the rest added by
    // ferma.
    std::string detto;

    explicit servizio_avviato(const std::string& provvisori, std::vector<std::string> altri = {},
                              const char* cpu = nullptr, bool sotto_nohup = false)
    {
        int tubo[2];
        if (pipe(tubo) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(tubo[1], STDOUT_FILENO);
            close(tubo[0]);
            // Set in the child alone, before the exec: the server's temporary files go to the
            // folder the test watches, and the test's own environment stays as it was.
            setenv("TMPDIR", provvisori.c_str(), 1);
            // An ignored signal stays ignored across exec, which is how nohup works, so the server
            // starts with SIGHUP already ignored.
            if (sotto_nohup)
                signal(SIGHUP, SIG_IGN);
            // Port 0 lets the system pick a free one, so tests running side by side do not
            // collide. The extra options go after it and the dictionary goes last.
            std::vector<std::string> a = {DORVELTA_BIN, "--servi", "0"};
            a.insert(a.end(), altri.begin(), altri.end());
            a.push_back(dizionario());
            // Puts taskset in front, so the program started is taskset, which then runs the server
            // tied to the given processor. execvp finds it through PATH.
            if (cpu)
                a.insert(a.begin(), {"taskset", "-c", cpu});
            // The pointers lead into the strings of a, which must not change from here to the
            // exec. The closing null is how execvp finds the end of the list.
            std::vector<char*> argv;
            for (std::string& s : a)
                argv.push_back(&s[0]);
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            // Reached only if the exec failed. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process, which would otherwise act twice.
            _exit(127);
        }
        // The parent has to give up its writing end: while it held one, fgets would never see the
        // end of the output of a server that died at once, and the test would hang.
        close(tubo[1]);
        console = fdopen(tubo[0], "r");
        char riga[512];
        // Reads until both the address and the mention of Ctrl-C have been seen, in whichever
        // lines they come. Stopping there matters, since a running server keeps the pipe open and
        // one more fgets could block. If the output ends first, porta stays 0.
        while (console && fgets(riga, sizeof riga, console)) {
            detto += riga;
            size_t p = detto.find("http://127.0.0.1:");
            if (p != std::string::npos && detto.find("Ctrl-C") != std::string::npos) {
                // The text searched for is 17 characters long, so the digits of the port start
                // there; atoi stops at the first character that is not a digit.
                porta = atoi(detto.c_str() + p + 17);
                break;
            }
        }
    }
    // The default dictionary if it can be opened, otherwise the one in the source tree. The
    // comparisons with the command line call this too, because the same seed gives the same puzzle
    // only with the same words.
    static std::string dizionario()
    {
        std::ifstream f(DORVELTA_DIZIONARIO_PREDEFINITO);
        return f ? DORVELTA_DIZIONARIO_PREDEFINITO : DORVELTA_SOURCE_DIR "/dizio.txt";
    }
    // Sends `segnale` and waits: the exit status as waitpid gives it.
    int ferma(int segnale = SIGTERM)
    {
        int stato = -1;
        if (pid > 0) {
            kill(pid, segnale);
            waitpid(pid, &stato, 0);
            char riga[512];
            while (console && fgets(riga, sizeof riga, console))
                detto += riga;
        }
        pid = -1;
        return stato;
    }
    ~servizio_avviato()
    {
        // Does nothing more when the test has already stopped the server, and otherwise keeps a
        // failed assertion from leaving one running.
        ferma();
        if (console)
            fclose(console);
    }
};

// Each call makes its own client and connection, so threads can call it at the same time. When no
// answer comes, or none within the twenty seconds of the read limit, the result is empty: callers
// must test it before they use its fields.
httplib::Result chiedi(int porta, const std::string& percorso, const std::string& corpo,
                       const char* tipo = "application/x-www-form-urlencoded")
{
    httplib::Client c("127.0.0.1", porta);
    c.set_read_timeout(20, 0);
    return c.Post(percorso.c_str(), corpo, tipo);
}

// Counts the entries directly inside the folder, hidden ones too; "." and ".." are not among those
// the iterator gives.
bool vuota(const std::string& cartella)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(cartella)) {
        (void)e;
        n++;
    }
    return n == 0;
}

// Reads until the end and does not ask for a size, which also suits the files of /proc, whose
// reported size is zero. A file that cannot be opened gives an empty string.
std::string leggi(const std::string& nome)
{
    std::ifstream f(nome, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Servizio, PuzzlesAsTheCommandLineMakesThem)
{
    cartella_provvisoria c;
    servizio_avviato s(c.percorso, {"--secondi", "120"});  // a loaded machine's puzzles take their time
    ASSERT_GT(s.porta, 0) << s.detto;
    httplib::Client cliente("127.0.0.1", s.porta);
    auto pagina = cliente.Get("/");
    ASSERT_TRUE(pagina);
    EXPECT_EQ(pagina->status, 200);
    const std::string csp = pagina->get_header_value("Content-Security-Policy");
    EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(csp.find("script-src 'self'"), std::string::npos);
    // With this policy the browser refuses scripts written in the page itself, so the page must
    // load its script from its own address. The check for "<script>" further down is the other
    // half of this.
    EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos);
    EXPECT_EQ(pagina->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_NE(pagina->body.find("<option value=\"cuore\">Cuore</option>"), std::string::npos);
    EXPECT_EQ(pagina->body.find("<script>"), std::string::npos) << "no inline script";
    for (const char* r : {"/pagina.js", "/pagina.css"}) {
        auto risorsa = cliente.Get(r);
        ASSERT_TRUE(risorsa);
        EXPECT_EQ(risorsa->status, 200);
        EXPECT_FALSE(risorsa->get_header_value("Content-Security-Policy").empty());
    }

    // The JSON downloaded is, byte for byte, the one the command line shown writes.
    auto j = chiedi(s.porta, "/scarica", "uscita=json&frase=buone+vacanze&parole=sole%2Cmare&lato=12&seme=5");
    ASSERT_TRUE(j);
    ASSERT_EQ(j->status, 200) << j->body;
    EXPECT_EQ(j->get_header_value("Content-Disposition"), "attachment; filename=\"dorvelta-5.json\"");
    // A second folder for the command line's files: the first belongs to the server and must be
    // found empty at the end.
    cartella_provvisoria cli;
    std::ofstream(cli.percorso + "/tema.txt") << "sole\nmare\n";
    // Rebuilds the form by hand: the plus sign stands for a space and %2C for a comma, so the
    // words become the two lines of tema.txt. Same size, words, seed and dictionary, hence the
    // same bytes.
    std::string comando = "cd '" + cli.percorso + "' && " DORVELTA_BIN
                          " --lato 12 --frase 'buone vacanze' --tema tema.txt --seme 5 --json gioco.json '" +
                          servizio_avviato::dizionario() + "' </dev/null >/dev/null 2>&1";
    ASSERT_EQ(system(comando.c_str()), 0);
    EXPECT_EQ(j->body, leggi(cli.percorso + "/gioco.json"));

    // The view: the same puzzle, with its seed and the line that prints it.
    auto v = chiedi(s.porta, "/crea", "frase=buone+vacanze&parole=sole%2Cmare&lato=12&seme=5");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->status, 200);
    // The ten characters compared are the opening brace, the seed's name and value, and the comma,
    // so the seed must come first.
    EXPECT_EQ(v->body.compare(0, 10, "{\"seme\":5,"), 0) << v->body.substr(0, 200);
    EXPECT_NE(v->body.find("\"comando\":\"dorvelta --lato 12 --frase 'buone vacanze' --tema tema.txt --seme 5 "
                           "--pdf gioco.pdf " + servizio_avviato::dizionario() + "\""),
              std::string::npos) << v->body.substr(0, 200);
    // The whole downloaded JSON, less its last character, must be found unchanged inside the
    // view's answer.
    EXPECT_NE(v->body.find(j->body.substr(0, j->body.size() - 1)), std::string::npos);

    auto pdf = chiedi(s.porta, "/scarica", "uscita=pdf&formato=lettera&frase=ciao&seme=2");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->status, 200);
    EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(pdf->body.compare(0, 5, "%PDF-"), 0);
    // Checked while the server is still running, so the folders must go after each puzzle and not
    // just when the service closes.
    EXPECT_TRUE(vuota(c.percorso)) << "every worker's folder removed";
    // Zero is the whole status from waitpid: a normal exit with code 0. Death by the signal would
    // give another value. This must come before the check on detto, because ferma reads the
    // closing words.
    EXPECT_EQ(s.ferma(SIGINT), 0) << "Ctrl-C ends it cleanly";
    EXPECT_NE(s.detto.find("Servizio chiuso."), std::string::npos);
}

TEST(Servizio, BadRequestsGetFourHundredsAndTheServerGoesOn)
{
    cartella_provvisoria c;
    servizio_avviato s(c.percorso, {"--secondi", "120"});  // a loaded machine's puzzles take their time
    ASSERT_GT(s.porta, 0) << s.detto;
    // An empty dentro is found in any body, so those rows check the status alone. The rows tell
    // the refusals apart: 415 for the type of the body, 413 for its size, 422 for its contents,
    // 405 for a known path asked in the wrong way and 404 for an unknown one.
    const struct {
        const char* percorso;
        std::string corpo;
        const char* tipo;
        int stato;
        const char* dentro;
    } casi[] = {
        {"/crea", "frase=ciao&lato=99", "application/x-www-form-urlencoded", 422, "\"campo\":\"lato\""},
        {"/crea", "frase=ciao&lato=6&minima=7", "application/x-www-form-urlencoded", 422, "\"campo\":\"minima\""},
        {"/crea", "frase=%ff%fe", "application/x-www-form-urlencoded", 422, "UTF-8"},
        {"/crea", "frase=ciao&forma=..%2F..%2Fetc%2Fpasswd", "application/x-www-form-urlencoded", 422, "forme"},
        {"/crea", "titolo=%3Cscript%3E&frase=ciao&lato=6&minima=7", "application/x-www-form-urlencoded", 422, ""},
        {"/crea", "frase=ciao", "text/plain", 415, ""},
        // Past the bound of a request, the page is told why, beside the one box without a length.
        {"/crea", "frase=ciao&parole=" + std::string(40000, 'x'), "application/x-www-form-urlencoded", 413,
         "\"campo\":\"parole\",\"testo\":\"Le parole del tema sono troppe"},
        {"/crea", "%%%&&&===", "application/x-www-form-urlencoded", 422, ""},
        {"/scarica", "uscita=exe&frase=ciao", "application/x-www-form-urlencoded", 422, "\"campo\":\"uscita\""},
        {"/", "x=1", "application/x-www-form-urlencoded", 405, ""},
        {"/nessuna", "x=1", "application/x-www-form-urlencoded", 404, ""},
    };
    for (const auto& k : casi) {
        auto r = chiedi(s.porta, k.percorso, k.corpo, k.tipo);
        ASSERT_TRUE(r) << k.percorso << " " << k.corpo.substr(0, 40);
        EXPECT_EQ(r->status, k.stato) << k.corpo.substr(0, 40) << ": " << r->body;
        EXPECT_NE(r->body.find(k.dentro), std::string::npos) << r->body;
        // One row sends %3Cscript%3E as the title, which decodes to a tag; no answer may give it
        // back as it came.
        EXPECT_EQ(r->body.find("<script>"), std::string::npos) << "user text escaped: " << r->body;
    }
    httplib::Client cliente("127.0.0.1", s.porta);
    for (const char* p : {"/crea", "/scarica"}) {
        auto r = cliente.Get(p);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 405);
    }
    auto d = cliente.Delete("/");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->status, 405);
    // Another site's page, and a page of a name made to point here (Host), are turned away.
    for (const httplib::Headers& altrove : {httplib::Headers{{"Origin", "http://esempio.example"}},
                                            httplib::Headers{{"Host", "esempio.example"}}}) {
        // The body is an ordinary one, so the refusal can only come from the header. The answer
        // still has to carry the page's policy.
        auto o = cliente.Post("/crea", altrove, "frase=ciao", "application/x-www-form-urlencoded");
        ASSERT_TRUE(o);
        EXPECT_EQ(o->status, 403);
        EXPECT_FALSE(o->get_header_value("Content-Security-Policy").empty());
    }
    // A request line that is not HTTP, then one that never ends: the server answers or drops them, and goes on.
    for (const std::string& grezza : {std::string("NIENTE\r\n\r\n"), std::string("GET /") + std::string(20000, 'a')}) {
        // A bare socket, since the HTTP client would not send a malformed request.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(s.porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_GT(write(fd, grezza.data(), grezza.size()), 0);
        // Closes only the sending side: the server sees the request end without a line end, while
        // its answer can still be read.
        shutdown(fd, SHUT_WR);
        char risposta[64] = {};
        ssize_t n = read(fd, risposta, sizeof risposta - 1);
        close(fd);
        // With nothing read, the server has dropped the connection, which is accepted too.
        // Otherwise the ten characters compared allow any status in the four hundreds. The buffer
        // starts as zeros and one byte is kept free, so the text is terminated.
        if (n > 0) {
            EXPECT_EQ(std::string(risposta).compare(0, 10, "HTTP/1.1 4"), 0) << risposta;
        }
    }
    auto ancora = cliente.Get("/");
    ASSERT_TRUE(ancora);
    EXPECT_EQ(ancora->status, 200);
    EXPECT_TRUE(vuota(c.percorso));
}

// One processor, a second a puzzle: a puzzle past its time is stopped and
// said so, and past the line of those waiting the answer is 503.
TEST(Servizio, TimeLimitAndTooManyAtOnce)
{
    cartella_provvisoria c;
    servizio_avviato s(c.percorso, {"--secondi", "1"}, "0");
    ASSERT_GT(s.porta, 0) << s.detto;
    // The rest of the test depends on one puzzle at a time, which follows from tying the server to
    // one processor. If that did not take effect, this stops the test here.
    ASSERT_NE(s.detto.find("al massimo 1 secondo, 1 alla volta"), std::string::npos) << s.detto;
    // Words of ten letters at least: no 20 by 20 square is found in a second.
    const std::string lenta = "lato=20&minima=10&caselle=5&seme=1";
    auto r = chiedi(s.porta, "/crea", lenta);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422);
    EXPECT_NE(r->body.find("Tempo scaduto: nessun dorvelta trovato in 1 secondo."), std::string::npos) << r->body;

    // The slots exist before the threads start and each thread writes only its own, so no lock is
    // needed; the results are read after the joins. A request without an answer leaves -1, which
    // fails the check below.
    std::vector<int> stati(8, 0);
    std::vector<std::string> corpi(stati.size());
    std::vector<std::thread> fili;
    for (size_t i = 0; i < stati.size(); i++)
        fili.emplace_back([&, i] {
            auto x = chiedi(s.porta, "/crea", lenta);
            stati[i] = x ? x->status : -1;
            corpi[i] = x ? x->body : "";
        });
    for (std::thread& f : fili)
        f.join();
    int rifiutate = 0;
    for (size_t i = 0; i < stati.size(); i++) {
        EXPECT_TRUE(stati[i] == 422 || stati[i] == 503) << stati[i];
        if (stati[i] == 503) {
            rifiutate++;
            EXPECT_NE(corpi[i].find("troppe richieste, riprova"), std::string::npos);
        }
    }
    // How many are refused depends on how the eight requests arrive, so the test asks for at least
    // one and not for an exact number.
    EXPECT_GT(rifiutate, 0);
    httplib::Client cliente("127.0.0.1", s.porta);
    auto dopo = cliente.Get("/");
    ASSERT_TRUE(dopo);
    EXPECT_EQ(dopo->status, 200);
    s.ferma();
    EXPECT_TRUE(vuota(c.percorso));
}

// Asked to stop (Ctrl-C, kill, the terminal closed) with a puzzle running
// and others in line, the server stops them all at once and tells each
// page so, rather than waiting out each one's time; nothing stays in the
// temporary folder.
TEST(Servizio, StopsAtOnceWithPuzzlesRunningAndWaiting)
{
    for (int segnale : {SIGTERM, SIGHUP}) {
        cartella_provvisoria c;
        servizio_avviato s(c.percorso, {"--secondi", "60"}, "0");
        ASSERT_GT(s.porta, 0) << s.detto;
        std::vector<std::string> corpi(3);
        std::vector<std::thread> fili;
        for (size_t i = 0; i < corpi.size(); i++)
            fili.emplace_back([&, i] {
                auto x = chiedi(s.porta, "/crea", "lato=20&minima=10&caselle=5&seme=1");
                corpi[i] = x ? std::to_string(x->status) + " " + x->body : "nessuna risposta";
            });
        // Until the worker has its folder: the puzzle runs, the others wait.
        for (int i = 0; i < 500 && vuota(c.percorso); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The folder shows only that the first puzzle has started; this gives the other two
        // requests time to reach the line.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(s.pid, segnale);
        int stato = -1;
        const auto inizio = std::chrono::steady_clock::now();
        // Polls, where ferma would block: the time can be measured, and a server that does not
        // stop costs twenty seconds and not the whole test run.
        while (waitpid(s.pid, &stato, WNOHANG) == 0 && std::chrono::steady_clock::now() - inizio < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
        // One at a time and sixty seconds each, the three puzzles could take 180 seconds, so
        // ending within 8 shows that they were cut short.
        EXPECT_LT(secondi, 8) << "signal " << segnale << ": the server waited for its puzzles";
        // Still running after twenty seconds: kill it and collect it, so that the joins below can
        // end.
        if (secondi >= 20)
            kill(s.pid, SIGKILL), waitpid(s.pid, &stato, 0);
        // Already waited for above, so the destructor must leave this number alone; the system may
        // give it to another process.
        s.pid = -1;
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << "signal " << segnale << ": " << stato;
        for (std::thread& f : fili)
            f.join();
        // Both the page whose puzzle was running and those in line must get a real answer. A
        // connection simply cut would read "nessuna risposta" and fail.
        for (const std::string& corpo : corpi) {
            EXPECT_EQ(corpo.compare(0, 4, "503 "), 0) << corpo;
            EXPECT_NE(corpo.find("Il servizio è stato chiuso"), std::string::npos) << corpo;
        }
        EXPECT_TRUE(vuota(c.percorso)) << "signal " << segnale << ": a worker's folder left";
    }
    {
        // An idle connection the page keeps for its next request holds the stop a second at most.
        cartella_provvisoria c;
        servizio_avviato s(c.percorso);
        ASSERT_GT(s.porta, 0) << s.detto;
        httplib::Client aperto("127.0.0.1", s.porta);
        // The client must stay alive until the server has stopped: destroying it would close the
        // connection, and no idle one would be left to test.
        aperto.set_keep_alive(true);
        auto pagina = aperto.Get("/");
        ASSERT_TRUE(pagina);
        const auto inizio = std::chrono::steady_clock::now();
        EXPECT_EQ(s.ferma(), 0);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count(), 3)
            << "an idle connection held the stop";
    }
    // Under nohup the terminal's closing leaves it serving.
    cartella_provvisoria c;
    servizio_avviato s(c.percorso, {}, nullptr, true);
    ASSERT_GT(s.porta, 0) << s.detto;
    kill(s.pid, SIGHUP);
    // Gives the signal time to act, so that the request below meets a server that has already
    // received it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    httplib::Client cliente("127.0.0.1", s.porta);
    auto pagina = cliente.Get("/");
    ASSERT_TRUE(pagina);
    EXPECT_EQ(pagina->status, 200);
    EXPECT_EQ(s.ferma(), 0);
}

// The server's own child, the process that forks the workers; -1 when none.
static pid_t figlio_di(pid_t padre)
{
    // Goes through the processes in /proc. Entries that are not processes have no stat file inside
    // and read as empty, as does a process that ends meanwhile, so they are skipped.
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string stat = leggi(e.path().string() + "/stat");
        // The second field is the program's name in brackets and may itself hold spaces or
        // brackets, so reading starts after the last one. From "12 (a) b) S 7" what remains is " S
        // 7": the state letter is skipped and 7 is the parent. A skipped item is not counted,
        // hence the 1 expected from sscanf.
        const size_t dopo = stat.rfind(')');
        int ppid = 0;
        if (dopo != std::string::npos && sscanf(stat.c_str() + dopo + 1, " %*c %d", &ppid) == 1 && ppid == padre)
            return static_cast<pid_t>(atoi(e.path().filename().c_str()));
    }
    return -1;
}

// The forking process killed from outside (as the system may when memory
// runs out): the next request is told the service stopped for a fault, the
// console says why, and the server ends with status 1 instead of answering
// every request with a fault from then on.
TEST(Servizio, WithoutItsForkingProcessItStopsAndSaysWhy)
{
    cartella_provvisoria c;
    servizio_avviato s(c.percorso);
    ASSERT_GT(s.porta, 0) << s.detto;
    const pid_t forno = figlio_di(s.pid);
    // Needed before the kill: -1, the answer when no child is found, would send SIGKILL to every
    // process the user may signal.
    ASSERT_GT(forno, 0);
    kill(forno, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto r = chiedi(s.porta, "/crea", "frase=ciao&lato=8&seme=1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_NE(r->body.find("Il servizio si è fermato per un guasto"), std::string::npos) << r->body;
    int stato = -1;
    const auto inizio = std::chrono::steady_clock::now();
    while (waitpid(s.pid, &stato, WNOHANG) == 0 && std::chrono::steady_clock::now() - inizio < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::chrono::steady_clock::now() - inizio >= std::chrono::seconds(10))
        kill(s.pid, SIGKILL), waitpid(s.pid, &stato, 0);
    s.pid = -1;
    // Status 1 sets this end apart from a requested stop, which gives 0.
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 1) << stato;
    EXPECT_TRUE(vuota(c.percorso));
}

// Each line must be refused with status 2 before any service starts: a puzzle's option beside
// --servi, a port above 65535, a limit of zero seconds, and --indirizzo by itself. A server that
// did start would keep running, and system would wait for it.
TEST(Servizio, OptionsThatDoNotGoWithIt)
{
    for (const char* argomenti : {"--servi --lato 5", "--servi 70000", "--servi --secondi 0", "--indirizzo"}) {
        std::string comando = std::string(DORVELTA_BIN " ") + argomenti + " </dev/null >/dev/null 2>&1";
        int stato = system(comando.c_str());
        EXPECT_EQ(WEXITSTATUS(stato), 2) << argomenti;
    }
}

}  // namespace
#endif

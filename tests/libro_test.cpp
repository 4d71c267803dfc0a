// A book of puzzles: each the puzzle a single run with its seed (and phrase)
// makes, or with the long fill the one its share of the words gives.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include "dorvelta/libro/libro.h"
#include "platform/codifica.h"
#include "tests/aiuto.h"

static std::string numerato(int i, const char* estensione = ".txt")
{
    std::string n = std::to_string(i);
    return "libro/puzzle-" + std::string(3 - n.size(), '0') + n + estensione;
}

// The result file of a single run with these options, in `cartella` (and
// its JSON in *json, when given).
static std::string da_solo(const std::string& cartella, const std::string& opzioni,
                           std::string* json = nullptr)
{
    std::string uscita, altre = json ? " --json solo.json" : "";
    EXPECT_EQ(esegui_programma(cartella, opzioni + altre + " -o solo.txt dizio.txt", "", &uscita), 0)
        << uscita;
    std::string r = leggi_file(cartella + "/solo.txt");
    std::remove((cartella + "/solo.txt").c_str());
    if (json) {
        *json = leggi_file(cartella + "/solo.json");
        std::remove((cartella + "/solo.json").c_str());
    }
    return r;
}

TEST(Libro, EachPuzzleIsTheOneASingleRunWithItsSeedMakes)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    std::string uscita;
    ASSERT_EQ(esegui_programma(
                  c, "--seme 4000000000 --quanti 12 --processi 5 -l 9 -s 6 --json g.json --riempimento classico dizio.txt",
                  "", &uscita),
              0)
        << uscita;
    EXPECT_NE(uscita.find("Fatti 12 giochi su 12"), std::string::npos) << uscita;
    for (int i = 1; i <= 12; i++) {
        std::string libro = leggi_file(c + "/" + numerato(i)), json;
        ASSERT_FALSE(libro.empty()) << i;
        EXPECT_EQ(libro,
                  da_solo(c, "--seme " + std::to_string(4000000000u + i - 1) + " -l 9 -s 6 --riempimento classico", &json))
            << i;
        EXPECT_EQ(leggi_file(c + "/" + numerato(i, ".json")), json) << i;
    }
    EXPECT_TRUE(leggi_file(c + "/" + numerato(13)).empty());
}

// The words of a puzzle's JSON, each with whether it is the theme's.
static std::map<std::string, bool> parole_del_json(const std::string& json)
{
    std::map<std::string, bool> parole;
    const std::string chiave = "{\"parola\": \"";
    for (size_t p = json.find(chiave); p != std::string::npos; p = json.find(chiave, p + 1)) {
        size_t inizio = p + chiave.size(), fine = json.find('"', inizio), riga = json.find('}', inizio);
        parole[json.substr(inizio, fine - inizio)] = json.substr(fine, riga - fine).find("\"tema\": true") !=
                                                     std::string::npos;
    }
    return parole;
}

// With the long fill a book shares its words out: no word but the theme's is
// in more than a tenth of its puzzles, in a book of fewer than ten in one at
// most; and each puzzle is the same whichever worker makes it, after whichever.
TEST(Libro, TheLongFillSharesTheWordsOutAndEachPuzzleIsTheSameWhoeverMakesIt)
{
    const std::string dizionario = DORVELTA_DIZIONARIO_PREDEFINITO;
    if (dizionario == DORVELTA_SOURCE_DIR "/dizio.txt" || !std::filesystem::exists(dizionario))
        GTEST_SKIP() << "mythes-it or witalian missing: dizio.txt is too small to share out";
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/tema.txt", "violino\narpa\nflauto\n");
    struct caso {
        int giochi;
        const char* opzioni;
        const char* altri_operai;  // the same book made again by other workers, or nullptr
    } casi[] = {
        {9, "-l 10 -f 'la gioia vera' --tema tema.txt", "1"},
        {20, "-l 10 -s 8", nullptr},
    };
    for (const caso& k : casi) {
        rimuovi_cartella(c + "/libro");
        rimuovi_cartella(c + "/altro");
        const std::string libro = "--seme 61 --quanti " + std::to_string(k.giochi) + " " + k.opzioni +
                                  " --json g.json " + dizionario;
        std::string uscita;
        ASSERT_EQ(esegui_programma(c, "--processi 3 -o libro " + libro, "", &uscita), 0) << uscita;
        if (k.altri_operai) {
            ASSERT_EQ(esegui_programma(c, std::string("--processi ") + k.altri_operai + " -o altro " + libro, "",
                                       &uscita),
                      0)
                << uscita;
        }
        std::map<std::string, int> volte, del_tema;
        for (int i = 1; i <= k.giochi; i++) {
            std::string json = leggi_file(c + "/" + numerato(i, ".json"));
            ASSERT_FALSE(json.empty()) << k.giochi << " " << i;
            if (k.altri_operai) {
                EXPECT_EQ(leggi_file(c + "/altro/" + numerato(i, ".json").substr(6)), json) << i;
                EXPECT_EQ(leggi_file(c + "/altro/" + numerato(i).substr(6)), leggi_file(c + "/" + numerato(i))) << i;
            }
            for (const auto& p : parole_del_json(json))
                (p.second ? del_tema : volte)[p.first]++;
        }
        const int al_piu = k.giochi >= 10 ? k.giochi / 10 : 1;
        for (const auto& v : volte)
            EXPECT_LE(v.second, al_piu) << k.giochi << " puzzles: " << v.first;
        if (k.altri_operai) {
            for (const char* t : {"VIOLINO", "ARPA", "FLAUTO"})
                EXPECT_EQ(del_tema[t], k.giochi) << t;  // in every puzzle, as the theme
        }
    }
}

// One worker makes every puzzle, one after the other in the same process:
// each is still the one a single run makes, after a puzzle that gave up too,
// and its pages are drawn afresh (an SVG numbers its surfaces).
TEST(Libro, OneWorkerMakesPuzzleAfterPuzzleEachAsASingleRunWould)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    struct caso {
        const char* opzioni;
        int giochi;
        // A second output: the book's option and its files' suffix, the single run's option and file.
        const char* altra;
        const char* suffisso;
        const char* altra_sola;
        const char* sola;
    } casi[] = {
        {"-l 9 -s 6 --riempimento classico", 8, " --json g.json", ".json", " --json solo.json", "solo.json"},
        {"-l 12 -s 20 --tentativi 1", 10, "", nullptr, "", nullptr},  // some give up, some do not
        {"-l 8 -s 4 --riempimento classico", 3, " --svg g.svg", "-soluzione.svg", " --svg solo.svg", "solo-soluzione.svg"},
    };
    for (const caso& k : casi) {
        rimuovi_cartella(c + "/libro");
        std::string uscita, opzioni = k.opzioni;
        esegui_programma(c, "--seme 300 --processi 1 --quanti " + std::to_string(k.giochi) + " " +
                                opzioni + k.altra + " dizio.txt",
                         "", &uscita);
        int riusciti = 0;
        for (int i = 1; i <= k.giochi; i++) {
            std::string niente;
            int stato = esegui_programma(c, "--seme " + std::to_string(299 + i) + " " + opzioni +
                                                k.altra_sola + " -o solo.txt dizio.txt",
                                         "", &niente);
            riusciti += stato == 0;
            EXPECT_EQ(leggi_file(c + "/" + numerato(i)), leggi_file(c + "/solo.txt")) << opzioni << " " << i;
            if (k.sola) {
                EXPECT_EQ(leggi_file(c + "/" + numerato(i, k.suffisso)), leggi_file(c + "/" + k.sola))
                    << opzioni << " " << i;
            }
            std::remove((c + "/solo.txt").c_str());
        }
        EXPECT_NE(uscita.find("Fatti " + std::to_string(riusciti) + " giochi su " +
                              std::to_string(k.giochi)),
                  std::string::npos)
            << opzioni << "\n" << uscita;
        if (!k.sola) {
            EXPECT_GT(riusciti, 0);
            EXPECT_LT(riusciti, k.giochi);
        }
    }
}

TEST(Libro, PhrasesOneALineAndAPuzzleThatFailsIsToldWhileTheOthersAreKept)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    const char* frasi[] = {"buon anno", "tanti auguri a tutti", "ciao", "città"};
    scrivi_file(c + "/frasi.txt", std::string(frasi[0]) + "\n" + frasi[1] + "\r\n" + frasi[2] +
                                      "\n" + frasi[3]);
    std::string uscita;
    // Side 8 holds at most 13 solution cells: the second phrase has 17 letters.
    EXPECT_EQ(esegui_programma(c, "--seme 77 --frasi frasi.txt -l 8 --riempimento classico dizio.txt", "", &uscita), 1);
    EXPECT_NE(uscita.find("Fatti 3 giochi su 4"), std::string::npos) << uscita;
    EXPECT_NE(uscita.find("Gioco 2 (seme 78, riga 2): la frase ha troppe lettere"), std::string::npos)
        << uscita;
    EXPECT_TRUE(leggi_file(c + "/" + numerato(2)).empty());
    for (int i : {1, 3, 4})
        EXPECT_EQ(leggi_file(c + "/" + numerato(i)),
                  da_solo(c, "--seme " + std::to_string(76 + i) + " -l 8 --riempimento classico --frase '" +
                                 frasi[i - 1] + "'"))
            << i;
}

// The processes whose command line holds `segno`.
static std::set<pid_t> processi_con(const std::string& segno)
{
    std::set<pid_t> trovati;
    DIR* d = opendir("/proc");
    while (dirent* e = d ? readdir(d) : nullptr) {
        pid_t pid = static_cast<pid_t>(atoi(e->d_name));
        std::string riga = pid > 0 ? leggi_file("/proc/" + std::string(e->d_name) + "/cmdline") : "";
        if (riga.find(segno) != std::string::npos)
            trovati.insert(pid);
    }
    if (d)
        closedir(d);
    return trovati;
}

static pid_t genitore(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string campo;
    for (int i = 0; i < 4 && f >> campo; i++) {
    }
    return static_cast<pid_t>(atoi(campo.c_str()));
}

static std::string nome_processo(pid_t pid)
{
    return leggi_file("/proc/" + std::to_string(pid) + "/comm");
}

// The processor time a process has used so far, in clock ticks.
static long tempo_usato(pid_t pid)
{
    std::string riga = leggi_file("/proc/" + std::to_string(pid) + "/stat");
    size_t fine_nome = riga.rfind(')');
    if (fine_nome == std::string::npos)
        return 0;
    std::istringstream campi(riga.substr(fine_nome + 2));
    std::string campo;
    long usato = 0;
    // From the state (field 3) on: user time is field 14, system time 15.
    for (int i = 3; i <= 15 && campi >> campo; i++)
        if (i >= 14)
            usato += atol(campo.c_str());
    return usato;
}

// In a process of its own: kills, once, the first worker of the book whose
// command line holds `segno` (a process of it whose parent is the same
// program, not the shell that started it), once it has spent a quarter of a
// second searching: a worker killed before it takes a puzzle loses none.
static void uccidi_un_operaio(const std::string& segno)
{
    const long quarto = sysconf(_SC_CLK_TCK) / 4;
    for (int giro = 0; giro < 3000; giro++, usleep(10000)) {
        std::set<pid_t> libro = processi_con(segno);
        for (pid_t p : libro)
            if (libro.count(genitore(p)) && nome_processo(p) == nome_processo(genitore(p)) &&
                tempo_usato(p) >= quarto) {
                kill(p, SIGKILL);
                _exit(0);
            }
    }
    _exit(1);
}

// A worker killed halfway through a puzzle: that puzzle is told as
// interrupted, and a new worker makes the others.
TEST(Libro, AWorkerKilledHalfwayLosesItsPuzzleAloneAndAnotherMakesTheRest)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    // Eight solution cells on side 6 take the sweep a long time on this dictionary; four do not.
    scrivi_file(c + "/lente.txt", "buonanno\nciao\nsole\n");
    pid_t sicario = fork();
    ASSERT_GE(sicario, 0);
    if (sicario == 0)
        uccidi_un_operaio(c + "/lente.txt");
    std::string uscita;
    EXPECT_EQ(esegui_programma(c, "--frasi " + c + "/lente.txt -l 6 --processi 1 --secondi 20 --seme 5 --riempimento classico dizio.txt",
                               "", &uscita),
              1);
    int stato = 0;
    waitpid(sicario, &stato, 0);
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << "no worker found\n" << uscita;
    EXPECT_NE(uscita.find("Fatti 2 giochi su 3"), std::string::npos) << uscita;
    EXPECT_NE(uscita.find("Gioco 1 (seme 5, riga 1): interrotto dal segnale 9"), std::string::npos) << uscita;
    EXPECT_TRUE(leggi_file(c + "/" + numerato(1)).empty());
    for (int i : {2, 3})
        EXPECT_EQ(leggi_file(c + "/" + numerato(i)),
                  da_solo(c, "--seme " + std::to_string(4 + i) + " -l 6 --riempimento classico --frase " +
                                 (i == 2 ? "ciao" : "sole")))
            << i;
}

TEST(Libro, WrongBooksAreRefusedBeforeAnyPuzzle)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    scrivi_file(c + "/frasi.txt", "  \n\n...\n\t\n");
    scrivi_file(c + "/file", "x");
    scrivi_file(c + "/due.txt", "ciao\nsole\n");
    struct caso {
        const char* opzioni;
        int stato;
        const char* messaggio;
    } casi[] = {
        {"--quanti 0", 2, "--quanti vuole un numero"},
        {"--processi 3", 2, "--processi vale solo per un libro"},
        {"--frasi frasi.txt --frase ciao", 2, "non vanno insieme"},
        {"--frasi frasi.txt -s 3", 2, "--soluzione e --frasi non vanno insieme"},
        {"--frasi frasi.txt", 1, "non ha nessuna frase da usare"},
        {"--frasi manca.txt", 1, "Non riesco a leggere il file delle frasi"},
        {"--quanti 2 -o file", 1, "Non riesco a fare la cartella"},
        // Seeds past the largest would wrap round to 0.
        {"--quanti 3 --seme 4294967294", 2, "al massimo --quanti 2."},
        {"--quanti 1000000 --seme 4294967295", 2, "al massimo --quanti 1."},
        {"--frasi due.txt --seme 4294967295", 1, "il libro può averne al massimo 1."},
    };
    for (const caso& k : casi) {
        std::string uscita;
        std::string celle = strstr(k.opzioni, "frasi") ? "" : " -s 2";
        EXPECT_EQ(esegui_programma(c, std::string(k.opzioni) + " -l 6" + celle + " dizio.txt", "", &uscita),
                  k.stato)
            << k.opzioni;
        EXPECT_NE(uscita.find(k.messaggio), std::string::npos) << k.opzioni << "\n" << uscita;
    }
    EXPECT_EQ(access((c + "/libro").c_str(), F_OK), -1);
}

// Each puzzle's files go through the checks and the all-or-nothing writing a
// single run's do: a FIFO in the folder is refused for its puzzle alone, a
// link is replaced and not followed.
TEST(Libro, EachPuzzlesOutputsAreCheckedAndWrittenAsASingleRunsAre)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    scrivi_file(c + "/fuori.txt", "intatto");
    ASSERT_EQ(mkdir((c + "/libro").c_str(), 0777), 0);
    ASSERT_EQ(mkfifo((c + "/" + numerato(2)).c_str(), 0666), 0);
    ASSERT_EQ(symlink("../fuori.txt", (c + "/" + numerato(1, ".json")).c_str()), 0);
    std::string uscita;
    EXPECT_EQ(esegui_programma(c, "--seme 5 --quanti 3 -l 8 -s 4 --json g.json --riempimento classico -o libro dizio.txt",
                               "", &uscita),
              1);
    EXPECT_NE(uscita.find("Fatti 2 giochi su 3"), std::string::npos) << uscita;
    EXPECT_NE(uscita.find("Gioco 2 (seme 6): uno dei suoi file non si può scrivere"),
              std::string::npos)
        << uscita;
    struct stat st;
    ASSERT_EQ(lstat((c + "/" + numerato(2)).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(lstat((c + "/" + numerato(2, ".json")).c_str(), &st), -1);
    EXPECT_EQ(leggi_file(c + "/fuori.txt"), "intatto");
    ASSERT_EQ(lstat((c + "/" + numerato(1, ".json")).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    for (int i : {1, 3}) {
        std::string json;
        EXPECT_EQ(leggi_file(c + "/" + numerato(i)),
                  da_solo(c, "--seme " + std::to_string(4 + i) + " -l 8 -s 4 --riempimento classico", &json))
            << i;
    }
    DIR* d = opendir((c + "/libro").c_str());
    int file = 0;
    while (dirent* e = d ? readdir(d) : nullptr)
        file += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(file, 5);  // three results, two JSON files: no temporary left
}

static bool tutto_utf8(const std::string& testo)
{
    for (size_t p = 0; p < testo.size();)
        if (decodifica_utf8(testo, &p) < 0)
            return false;
    return true;
}

// Blank lines and lines of spaces are no puzzles; a line that cannot be a
// phrase is told by its number and left out, the others make the book; a
// phrase's digits and symbols are told as not in the grid. Every message is UTF-8.
TEST(LibroPerdona, BlankAndBadPhraseLinesAreSkippedAndTheRestMakeTheBook)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    // Side 8 holds at most 13 solution cells: the last phrase has 18 letters.
    scrivi_file(c + "/frasi.txt",
                "\nbuon anno\n   \r\ncitt\xe0 rotta\n\t\nnel 2026 al 5%!\n?!\nsole\n\ntanti auguri a voi\n");
    std::string uscita;
    ASSERT_EQ(esegui_programma(c, "--seme 40 --frasi frasi.txt -l 8 --riempimento classico dizio.txt", "", &uscita), 1)
        << uscita;
    EXPECT_TRUE(tutto_utf8(uscita)) << uscita;
    for (const char* atteso :
         {"La riga 4 del file delle frasi non è UTF-8 o ha caratteri di controllo: la salto.",
          "La riga 7 del file delle frasi non ha lettere: la salto.",
          "La frase della riga 6 ha cifre o simboli (2 0 6 5 %) che non entrano nella griglia",
          "4 frasi (4 righe vuote e 2 errate saltate)", "Libro di 4 giochi", "Fatti 3 giochi su 4",
          "Gioco 4 (seme 43, riga 10): la frase ha troppe lettere per il quadrato."})
        EXPECT_NE(uscita.find(atteso), std::string::npos) << atteso << "\n" << uscita;
    const char* frasi[] = {"buon anno", "nel 2026 al 5%!", "sole"};
    for (int i = 1; i <= 3; i++)
        EXPECT_EQ(leggi_file(c + "/" + numerato(i)),
                  da_solo(c, "--seme " + std::to_string(39 + i) + " -l 8 --riempimento classico --frase '" +
                                 frasi[i - 1] + "'"))
            << i;
    EXPECT_TRUE(leggi_file(c + "/" + numerato(4)).empty());
    EXPECT_TRUE(leggi_file(c + "/" + numerato(5)).empty());
}

// A puzzle whose files cannot be written says why in the summary, in words
// (here the size limit on files stops the result file halfway).
TEST(LibroPerdona, APuzzleThatCannotBeWrittenGivesItsReasonInWords)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    std::string comando = "cd '" + c + "' && (ulimit -f 1; exec " DORVELTA_BIN
                          " --seme 5 --quanti 2 -l 14 -s 4 dizio.txt) </dev/null 2>&1"
                          " | cat > uscita.txt";
    ASSERT_EQ(system(comando.c_str()), 0);
    std::string uscita = leggi_file(c + "/uscita.txt");
    EXPECT_NE(uscita.find("Gioco 1 (seme 5): non riesco a scrivere il file \"libro/puzzle-001.txt\": "
                          "il file supera la dimensione concessa (\"ulimit -f\")."),
              std::string::npos)
        << uscita;
    EXPECT_NE(uscita.find("Gioco 2 (seme 6): non riesco"), std::string::npos) << uscita;
    EXPECT_EQ(uscita.find("stato"), std::string::npos) << uscita;
}

// A puzzle's record comes back whole, and a cut or spoilt one is refused.
TEST(LibroRegistro, ARecordComesBackAsWrittenAndACutOneIsRefused)
{
    contenuto_gioco g;
    g.lato = 2;
    g.seme = 4000000000u;
    g.titolo = "Giochi d\xe2\x80\x99" "estate";
    g.griglia = {{"\xc3\x88", "A"}, {"", "B"}};
    g.soluzione = {{1, 0}};
    g.frase = "\xc3\xa8!";
    g.parole = {{"AB", "AB", 0, 1, 6, 2, true}, {"ZETA", "ZETA", -1, -1, -1, 4, false}};
    g.versi = "in orizzontale";
    g.forma = "cuore";
    g.assente = {{0, 0}, {0, 1}};
    std::string r = registra_gioco(41, g) + registra_gioco(7, g);
    size_t p = 0;
    long n = 0;
    contenuto_gioco letto;
    ASSERT_TRUE(rileggi_gioco(r, &p, &n, &letto));
    EXPECT_EQ(n, 41);
    EXPECT_EQ(registra_gioco(41, letto), registra_gioco(41, g));
    EXPECT_EQ(letto.griglia, g.griglia);
    EXPECT_EQ(letto.forma, "cuore");
    EXPECT_EQ(letto.assente, g.assente);
    ASSERT_EQ(letto.parole.size(), 2u);
    EXPECT_TRUE(letto.parole[0].tema);
    EXPECT_EQ(letto.parole[1].riga, -1);
    ASSERT_TRUE(rileggi_gioco(r, &p, &n, &letto));
    EXPECT_EQ(n, 7);
    EXPECT_EQ(p, r.size());
    EXPECT_FALSE(rileggi_gioco(r, &p, &n, &letto));
    for (size_t taglio : {size_t(3), size_t(40), r.size() / 2 - 1}) {
        size_t q = 0;
        EXPECT_FALSE(rileggi_gioco(r.substr(0, taglio), &q, &n, &letto)) << taglio;
    }
    std::string guasto = registra_gioco(1, g);
    guasto[sizeof(long) * 2 + 1] = '\x7f';  // the side: past any square
    size_t q = 0;
    EXPECT_FALSE(rileggi_gioco(guasto, &q, &n, &letto));
}

// A single run's phrase is told the same; ordinary punctuation is no symbol.
TEST(LibroPerdona, ASingleRunsPhraseWithDigitsIsToldTheyAreNotInTheGrid)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    const char* casi[][2] = {{"'nel 2026!'", "La frase ha cifre o simboli (2 0 6) che non entrano nella griglia: "
                                             "le caselle hanno solo le sue 3 lettere."},
                             {"\"L'amore \xc3\xa8 cieco! (o no?)\"", nullptr}};
    for (const auto& k : casi) {
        std::string uscita;
        ASSERT_EQ(esegui_programma(c, std::string("-l 9 --seme 3 --frase ") + k[0] + " dizio.txt", "", &uscita), 0)
            << uscita;
        if (k[1])
            EXPECT_NE(uscita.find(k[1]), std::string::npos) << uscita;
        else
            EXPECT_EQ(uscita.find("cifre o simboli"), std::string::npos) << uscita;
    }
}

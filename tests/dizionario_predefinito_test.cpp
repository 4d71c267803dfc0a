// The default dictionary: its exclusion lists, the file prepared in the build
// folder, and the preparing script on a small thesaurus of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/utf8.h"
#include "tests/aiuto.h"

static const std::string SORGENTI = DORVELTA_SOURCE_DIR;

// The letters a word may hold: a to z and the accented lower-case letters
// code page 437 has.
static bool lettera_ammessa(long u)
{
    static const std::u32string accentate = U"àáâäåæçèéêëìíîïñòóôöùúûüÿß";
    return (u >= 'a' && u <= 'z') || accentate.find(static_cast<char32_t>(u)) != std::u32string::npos;
}

// The word's length in letters, or -1 when it holds anything else.
static int lettere_di(const std::string& parola)
{
    int n = 0;
    for (size_t i = 0; i < parola.size(); n++) {
        long u = decodifica_utf8(parola, &i);
        if (u < 0 || !lettera_ammessa(u))
            return -1;
    }
    return n;
}

// The words of an exclusion list: every line but the notes (# ...).
static std::vector<std::string> voci_di(const std::string& testo)
{
    std::vector<std::string> voci;
    std::istringstream righe(testo);
    for (std::string r; std::getline(righe, r);)
        if (r.empty() || r[0] != '#')
            voci.push_back(r);
    return voci;
}

static std::set<std::string> escluse()
{
    std::set<std::string> tutte;
    for (const char* nome : {"/dati/escluse.txt", "/dati/scartate.txt"})
        for (const auto& v : voci_di(leggi_file(SORGENTI + nome)))
            tutte.insert(v);
    return tutte;
}

TEST(DizionarioPredefinito, ExclusionListsAreWellFormed)
{
    for (const char* nome : {"/dati/escluse.txt", "/dati/scartate.txt"}) {
        std::string testo = leggi_file(SORGENTI + nome);
        ASSERT_FALSE(testo.empty()) << nome;
        EXPECT_EQ(testo.back(), '\n') << nome;
        EXPECT_EQ(testo.find('\r'), std::string::npos) << nome;
        std::set<std::string> viste;
        for (const auto& v : voci_di(testo)) {
            EXPECT_GT(lettere_di(v), 0) << nome << ": \"" << v << "\"";
            EXPECT_TRUE(viste.insert(v).second) << nome << ": twice \"" << v << "\"";
        }
        EXPECT_GT(viste.size(), 20u) << nome;
    }
    // The vulgar words themselves, not only their notes.
    std::set<std::string> volgari;
    for (const auto& v : voci_di(leggi_file(SORGENTI + "/dati/escluse.txt")))
        volgari.insert(v);
    for (const char* v : {"cazzo", "merda", "culo", "stronzo", "puttana", "frocio", "negro"})
        EXPECT_EQ(volgari.count(v), 1u) << v;
}

// Every line a word of 4 to 20 allowed letters ended by CR LF, in byte order
// without repeats, none of them excluded.
static void controlla_dizionario(const std::string& testo, const std::set<std::string>& vietate)
{
    ASSERT_FALSE(testo.empty());
    ASSERT_EQ(testo.back(), '\n');
    std::string precedente;
    size_t inizio = 0, righe = 0;
    for (size_t fine; (fine = testo.find('\n', inizio)) != std::string::npos; inizio = fine + 1, righe++) {
        ASSERT_GT(fine, inizio) << "line " << righe + 1 << " is empty";
        ASSERT_EQ(testo[fine - 1], '\r') << "line " << righe + 1 << " lacks its CR";
        std::string parola = testo.substr(inizio, fine - 1 - inizio);
        int n = lettere_di(parola);
        EXPECT_TRUE(n >= 4 && n <= 20) << "\"" << parola << "\"";
        EXPECT_EQ(vietate.count(parola), 0u) << "\"" << parola << "\" is excluded";
        EXPECT_LT(precedente, parola) << "out of order or repeated";
        precedente = parola;
    }
    EXPECT_EQ(inizio, testo.size());
}

TEST(DizionarioPredefinito, PreparedListHoldsOnlyAllowedWords)
{
    std::string percorso = DORVELTA_DIZIONARIO_PREDEFINITO;
    if (percorso == SORGENTI + "/dizio.txt" || !std::filesystem::exists(percorso))
        GTEST_SKIP() << "mythes-it or witalian missing: the default dictionary is dizio.txt";
    std::string testo = leggi_file(percorso);
    controlla_dizionario(testo, escluse());
    // Many thousands of words, the short ones a small share.
    EXPECT_GT(std::count(testo.begin(), testo.end(), '\n'), 15000);
    for (const char* parola : {"casa\r\n", "abbottonare\r\n", "città\r\n", "velocemente\r\n"})
        EXPECT_NE(testo.find(std::string("\n") + parola), std::string::npos) << parola;
}

// A thesaurus in the format of the Debian one: heads "word|senses", each
// followed by that many "(part of speech)|synonym|..." lines.
static const char* TESAURO =
    "UTF-8\n"
    "casa|1\n(s.f.)|dimora|abitazione\n"
    "abbagliare|2\n(v.)|accecare\n(v.)|sedurre|illudere\n"
    "abbandonarsi|1\n(v.)|lasciarsi andare\n"
    "abbottonare|1\n(v.)|chiudere\n"
    "Belzebù|1\n(s.m.)|demonio\n"
    "città|1\n(s.f.)|centro\n"
    "cuor|1\n(s.m.)|cuore\n"
    "culo|1\n(s.m.)|sedere\n"
    "boutique|1\n(s.f.)|negozio\n"
    "in crisi|1\n(agg.)|turbato\n"
    "isba|1\n(s.f.)|capanna\n"
    "kiwi|1\n(s.m.)|frutto\n"
    "mai|1\n(avv.)|giammai\n"
    "sport|1\n(s.m.)|gioco\n"
    "taxi|1\n(s.m.)|vettura\n"
    "velocemente|1\n(avv.)|rapidamente\n"
    "abcdefghilmnopqrstuà|1\n(s.m.)|venti\n"
    "abcdefghilmnopqrstuvà|1\n(s.m.)|ventuno\n";

// Runs scripts/prepara_dizionario on the sources given; returns its exit status.
static int prepara(const std::string& cartella, const std::string& tesauro, const std::string& elenco,
                   const std::string& destinazione)
{
    std::string comando = "DORVELTA_TESAURO='" + tesauro + "' DORVELTA_ELENCO='" + elenco + "' '" + SORGENTI +
                          "/scripts/prepara_dizionario' " + destinazione + " 2>'" + cartella + "/errori'";
    int stato = system(comando.c_str());
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

TEST(DizionarioPredefinito, PreparingKeepsTheBaseFormsOfTheThesaurus)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/tesauro.dat", TESAURO);
    // The word list knows the common short words, not the rare "isba".
    scrivi_file(cartella + "/italian", "casa\ncittà\nculo\nkiwi\ntaxi\nmai\n");
    ASSERT_EQ(prepara(cartella, cartella + "/tesauro.dat", cartella + "/italian", "'" + cartella + "/diz.txt'"),
              0)
        << leggi_file(cartella + "/errori");
    std::string testo = leggi_file(cartella + "/diz.txt");
    EXPECT_EQ(testo,
              "abbagliare\r\nabbottonare\r\nabcdefghilmnopqrstuà\r\ncasa\r\ncittà\r\nvelocemente\r\n");
    controlla_dizionario(testo, escluse());
    // No scratch file is left beside it.
    int file = 0;
    for (const auto& f : std::filesystem::directory_iterator(cartella))
        file += f.path().filename().string().rfind("diz.txt", 0) == 0;
    EXPECT_EQ(file, 1);

    // A missing source is named and nothing is written; a wrong call is a usage error.
    EXPECT_EQ(prepara(cartella, cartella + "/manca.dat", cartella + "/italian", "'" + cartella + "/altro.txt'"), 1);
    EXPECT_NE(leggi_file(cartella + "/errori").find("manca.dat"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(cartella + "/altro.txt"));
    EXPECT_EQ(prepara(cartella, cartella + "/tesauro.dat", cartella + "/italian", ""), 2);
}

// Without the Debian word lists the configure step stops and says what to do;
// asked for, the small bundled list is taken, with a warning.
TEST(DizionarioPredefinito, ConfiguringWithoutTheWordListsStopsUnlessTheSmallListIsAsked)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    const std::string configura = "cd '" + cartella + "' && " CMAKE_BIN " -S '" + SORGENTI + "' -B '" + cartella +
                                  "/b' -DDORVELTA_TESTS=OFF -DDORVELTA_TESAURO='" + cartella +
                                  "/manca.dat'";
    const std::string senza_console = " >/dev/null 2>errori";
    int stato = system((configura + senza_console).c_str());
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) != 0);
    std::string errori = leggi_file(cartella + "/errori");
    for (const char* atteso : {"manca.dat", "mythes-it", "scripts/deps", "-DDORVELTA_DIZIONARIO_RIDOTTO=ON"})
        EXPECT_NE(errori.find(atteso), std::string::npos) << atteso << "\n" << errori;

    stato = system((configura + " -DDORVELTA_DIZIONARIO_RIDOTTO=ON" + senza_console).c_str());
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << leggi_file(cartella + "/errori");
    EXPECT_NE(leggi_file(cartella + "/errori").find("the default dictionary is the small bundled"),
              std::string::npos);
}

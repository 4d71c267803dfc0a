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

// The entries of an exclusion list: each line's first word, before any
// note (# ...); a stem keeps its *.
static std::vector<std::string> voci_di(const std::string& testo)
{
    std::vector<std::string> voci;
    std::istringstream righe(testo);
    for (std::string r; std::getline(righe, r);) {
        std::istringstream campi(r.substr(0, r.find('#')));
        std::string v, resto;
        if (campi >> v)
            voci.push_back(campi >> resto ? v + " " + resto : v);  // a second word is kept, to fail
    }
    return voci;
}

// An entry without the * of a stem.
static std::string senza_stella(const std::string& v)
{
    return !v.empty() && v.back() == '*' ? v.substr(0, v.size() - 1) : v;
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
    for (const char* nome : {"/dati/escluse.txt", "/dati/scartate.txt", "/dati/sensibili.txt", "/dati/arcaiche.txt"}) {
        std::string testo = leggi_file(SORGENTI + nome);
        ASSERT_FALSE(testo.empty()) << nome;
        EXPECT_EQ(testo.back(), '\n') << nome;
        EXPECT_EQ(testo.find('\r'), std::string::npos) << nome;
        std::set<std::string> viste;
        for (const auto& v : voci_di(testo)) {
            // A stem of three letters would take in too many words.
            EXPECT_GT(lettere_di(senza_stella(v)), v.back() == '*' ? 3 : 0) << nome << ": \"" << v << "\"";
            EXPECT_TRUE(viste.insert(v).second) << nome << ": twice \"" << v << "\"";
        }
        EXPECT_GT(viste.size(), 15u) << nome;
    }
    // The vulgar words themselves, not only their notes.
    std::set<std::string> volgari;
    for (const auto& v : voci_di(leggi_file(SORGENTI + "/dati/escluse.txt")))
        volgari.insert(v);
    for (const char* v : {"cazzo", "merda", "culo", "stronzo", "puttana", "frocio", "negro", "fott*", "piscia*",
                          "incazz*"})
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
        for (const std::string& v : vietate) {
            const bool coperta = v.back() == '*' && parola.compare(0, v.size() - 1, v, 0, v.size() - 1) == 0;
            EXPECT_FALSE(coperta) << "\"" << parola << "\" is excluded by " << v;
        }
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
    "fottio|1\n(s.m.)|mucchio\n"
    "pisciata|1\n(s.f.)|minzione\n"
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

// Runs scripts/prepara_dizionario on the sources given, the frequency lists
// taken from cartella/frequenze; returns its exit status.
static int prepara(const std::string& cartella, const std::string& tesauro, const std::string& elenco,
                   const std::string& destinazione)
{
    std::string comando = "DORVELTA_TESAURO='" + tesauro + "' DORVELTA_ELENCO='" + elenco +
                          "' DORVELTA_FREQUENZE='" + cartella + "/frequenze' '" + SORGENTI +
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
    // Two frequency lists as the npm package has them; a form ranks its base form.
    std::filesystem::create_directory(cartella + "/frequenze");
    scrivi_file(cartella + "/frequenze/commonWords.json", "[\"di\",\"casa\",\"abbagliato\"]");
    scrivi_file(cartella + "/frequenze/wikipedia.json", "[\"la\",\"città\",\"abbottonare\",\"casa\"]");
    scrivi_file(cartella + "/LICENSE.txt", "Licenza di prova\n");
    ASSERT_EQ(prepara(cartella, cartella + "/tesauro.dat", cartella + "/italian", "'" + cartella + "/diz.txt'"),
              0)
        << leggi_file(cartella + "/errori");
    std::string testo = leggi_file(cartella + "/diz.txt");
    EXPECT_EQ(testo,
              "abbagliare\r\nabbottonare\r\nabcdefghilmnopqrstuà\r\ncasa\r\ncittà\r\nvelocemente\r\n");
    controlla_dizionario(testo, escluse());
    // The ranks beside it, the data's licence in their notes.
    std::string ranghi = leggi_file(cartella + "/diz.ranghi");
    EXPECT_NE(ranghi.find("\n#   Licenza di prova\n"), std::string::npos) << ranghi;
    EXPECT_EQ(ranghi.substr(ranghi.rfind("#") + ranghi.substr(ranghi.rfind("#")).find('\n') + 1),
              "abbagliare 3 3\nabbottonare 3 0\ncasa 2 2\ncittà 2 0\n");
    // No scratch file is left beside them.
    int file = 0;
    for (const auto& f : std::filesystem::directory_iterator(cartella))
        file += f.path().filename().string().rfind("diz.", 0) == 0;
    EXPECT_EQ(file, 2);

    // Without the frequency lists it says so loudly and writes the dictionary without ranks.
    std::filesystem::remove_all(cartella + "/frequenze");
    EXPECT_EQ(prepara(cartella, cartella + "/tesauro.dat", cartella + "/italian", "'" + cartella + "/diz.txt'"), 0);
    EXPECT_NE(leggi_file(cartella + "/errori").find("ATTENZIONE"), std::string::npos);
    EXPECT_EQ(leggi_file(cartella + "/diz.txt"), testo);
    EXPECT_FALSE(std::filesystem::exists(cartella + "/diz.ranghi"));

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

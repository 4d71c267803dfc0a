// The vocabulary levels: the screening lists and their stems, the rank
// bounds, the level a run works at, and what reaches a puzzle at each level.
#include <gtest/gtest.h>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/vocabolario/livelli.h"
#include "tests/aiuto.h"

static const std::string SORGENTI = DORVELTA_SOURCE_DIR;

TEST(LivelliVocabolario, ListEntriesWithStemsAndNotes)
{
    elenco_vietate e = leggi_vietate("# una nota\n\nfott*   # fottere, fottio\n  stupro  \n"
                                     "città # con l'accento\nnaïve\n   # solo nota\n");
    EXPECT_EQ(e.radici, std::vector<std::string>{"fott"});
    ASSERT_EQ(e.parole.size(), 3u);
    EXPECT_EQ(e.parole[0], "stupro");
    EXPECT_EQ(e.parole[1], chiave_parola("citt\x85", 5));  // à in the grid's code page 437
    const struct {
        const char* parola;
        int vietata;
    } casi[] = {{"fottio", 1}, {"fott", 1}, {"fot", 0}, {"stupro", 1}, {"stupri", 0},
                {"STUPRO", 1}, {"rifottere", 0}, {"citt\x85", 1}, {"citta", 0}};
    for (const auto& c : casi) {
        std::string k = chiave_parola(c.parola, static_cast<int>(strlen(c.parola)));
        EXPECT_EQ(vietata(e, k), c.vietata) << c.parola;
    }
}

TEST(LivelliVocabolario, EachLevelsBoundAndLists)
{
    const int F = LIVELLO_FACILE, N = LIVELLO_NORMALE, A = LIVELLO_AMPIO;
    const struct {
        int livello;
        const char* parola;
        int rango, parlato, con_ranghi, ammessa;
    } casi[] = {
        // Facile goes by speech, normale by speech or writing.
        {F, "casa", 1, 1, 1, 1},
        {F, "casa", RANGO_FACILE, RANGO_FACILE, 1, 1},
        {F, "casa", RANGO_FACILE, RANGO_FACILE + 1, 1, 0},
        {F, "casa", 5, 0, 1, 0},
        {N, "casa", RANGO_FACILE + 1, 0, 1, 1},
        {N, "casa", RANGO_NORMALE, 0, 1, 1},
        {N, "casa", RANGO_NORMALE + 1, RANGO_NORMALE + 1, 1, 0},
        {N, "casa", 0, 0, 1, 0},
        {A, "casa", 0, 0, 1, 1},
        // The lists hold whatever the rank says, and without ranks too.
        {N, "droga", 1153, 1153, 1, 0},
        {F, "duce", 500, 500, 1, 0},
        {N, "alveo", 18049, 0, 1, 0},
        {N, "pisciatoio", 0, 0, 0, 0},
        {F, "fottio", 0, 0, 0, 0},
        {N, "incazzatura", 100, 100, 1, 0},
        {N, "casa", 0, 0, 0, 1},
        {F, "casa", 0, 0, 0, 1},
        // Ampio is the dictionary as it is.
        {A, "stupro", 0, 0, 1, 1},
        {A, "alveo", 0, 0, 0, 1},
        {A, "cazzo", 0, 0, 1, 1},
        {LIVELLO_NESSUNO, "droga", 0, 0, 1, 1},
    };
    for (const auto& c : casi) {
        std::string k = chiave_parola(c.parola, static_cast<int>(strlen(c.parola)));
        EXPECT_EQ(ammessa(c.livello, k, rango_parola{c.rango, c.parlato}, c.con_ranghi), c.ammessa)
            << nome_livello(c.livello) << " " << c.parola << " " << c.rango << " " << c.parlato << " "
            << c.con_ranghi;
    }
}

TEST(LivelliVocabolario, TheRunsLevelAndTheRanksFilesName)
{
    EXPECT_EQ(livello_della_corsa(0), LIVELLO_NESSUNO);  // a plain run keeps the dictionary
    EXPECT_EQ(livello_della_corsa(1), LIVELLO_NORMALE);
    livello_dato = LIVELLO_AMPIO;
    EXPECT_EQ(livello_della_corsa(1), LIVELLO_AMPIO);
    livello_dato = LIVELLO_FACILE;
    EXPECT_EQ(livello_della_corsa(0), LIVELLO_FACILE);
    azzera_livelli();
    for (const char* n : {"facile", "normale", "ampio"})
        EXPECT_STREQ(nome_livello(livello_di_nome(n)), n);
    for (const char* n : {"", "Facile", "medio", "ampia"})
        EXPECT_EQ(livello_di_nome(n), LIVELLO_NESSUNO) << n;

    const std::pair<const char*, const char*> nomi[] = {
        {"dizio.txt", "dizio.ranghi"},    {"/a/b/dizio-lemmi-utf8.txt", "/a/b/dizio-lemmi-utf8.ranghi"},
        {"lista", "lista.ranghi"},        {"lista.TXT", "lista.TXT.ranghi"},
        {"cartella.txt/x", "cartella.txt/x.ranghi"}, {"/a/.txt", "/a/.txt.ranghi"}};
    for (const auto& n : nomi)
        EXPECT_EQ(nome_ranghi(n.first), n.second);
}

// The words of a screening list of dati/, as entries (stems keep their *).
static std::vector<std::string> voci_elenco(const std::string& nome)
{
    std::vector<std::string> voci;
    std::istringstream righe(leggi_file(SORGENTI + "/dati/" + nome));
    for (std::string r; std::getline(righe, r);) {
        std::istringstream campi(r.substr(0, r.find('#')));
        std::string v;
        if (campi >> v)
            voci.push_back(v);
    }
    return voci;
}

// The words of the thesaurus (its heads) and of the Italian word list, lower case.
static std::set<std::string> parole_italiane(bool* trovate)
{
    std::set<std::string> parole;
    *trovate = true;
    for (const char* nome : {"/usr/share/mythes/th_it_IT_v2.dat", "/usr/share/dict/italian"}) {
        std::ifstream f(nome);
        *trovate = *trovate && f.good();
        for (std::string r; std::getline(f, r);) {
            std::string p = r.substr(0, r.find('|'));
            if (!p.empty() && p[0] != '(' && p.find(' ') == std::string::npos)
                parole.insert(p);
        }
    }
    return parole;
}

// Every form of the thesaurus and witalian a list's entries stand for (a
// word itself, or each word a stem begins) is left out of the table at
// facile and normale, and the vulgar ones never reach the default dictionary.
TEST(LivelliVocabolario, NoFormOfAListedWordIsLeftIn)
{
    bool trovate;
    std::set<std::string> italiane = parole_italiane(&trovate);
    if (!trovate)
        GTEST_SKIP() << "mythes-it or witalian missing: no forms to check the lists against";
    std::set<std::string> forme, volgari;
    for (const char* elenco : {"escluse.txt", "sensibili.txt", "arcaiche.txt"})
        for (const std::string& v : voci_elenco(elenco)) {
            const bool radice = v.back() == '*';
            const std::string r = radice ? v.substr(0, v.size() - 1) : v;
            for (auto p = italiane.lower_bound(r); p != italiane.end() && p->compare(0, r.size(), r) == 0; ++p)
                if (radice || *p == r) {
                    forme.insert(*p);
                    if (std::string(elenco) == "escluse.txt")
                        volgari.insert(*p);
                }
        }
    ASSERT_GT(forme.size(), 300u);
    std::string testo;
    std::vector<std::string> ordine;
    for (const std::string& f : forme) {
        testo += f + "\n";
        ordine.push_back(f);
    }
    testo += "casa\nalbero\n";
    for (int livello : {LIVELLO_FACILE, LIVELLO_NORMALE}) {
        ASSERT_EQ(carica_testo(testo), 1);
        livello_dato = livello;
        testing::internal::CaptureStdout();
        applica_vocabolario("/nessuna/cartella/dizio.txt", 1);  // no ranks: the lists alone
        std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("non ha i ranghi"), std::string::npos) << console;
        ASSERT_EQ(numeroparole, ordine.size() + 2);
        for (size_t w = 0; w < ordine.size(); w++)
            EXPECT_EQ(lunghezza[w], 0) << nome_livello(livello) << ": " << ordine[w];
        EXPECT_GT(lunghezza[ordine.size()], 0);
        EXPECT_GT(lunghezza[ordine.size() + 1], 0);
    }
    std::string predefinito = leggi_file(DORVELTA_DIZIONARIO_PREDEFINITO);
    if (std::string(DORVELTA_DIZIONARIO_PREDEFINITO) != SORGENTI + "/dizio.txt") {
        for (const std::string& v : volgari)
            EXPECT_EQ(predefinito.find("\n" + v + "\r\n"), std::string::npos) << v;
    }
}

// Words added after the file's (the theme's, the setter's own) are never
// the level's to leave out, whenever the level is put.
TEST(LivelliVocabolario, WordsAddedAfterTheFilesAreKept)
{
    ASSERT_EQ(carica_testo("droga\ncasa\n"), 1);
    ASSERT_EQ(aggiungi_parole({"droga", "alveo"}), 1);
    livello_dato = LIVELLO_FACILE;
    testing::internal::CaptureStdout();
    applica_vocabolario("/nessuna/cartella/dizio.txt", 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Vocabolario facile: 1 parola del dizionario su 2."),
              std::string::npos);
    ASSERT_EQ(numeroparole, 4u);
    EXPECT_EQ(lunghezza[0], 0);
    EXPECT_EQ(lunghezza[1], 4);
    EXPECT_EQ(lunghezza[2], 5);
    EXPECT_EQ(lunghezza[3], 5);
}

// An accented entry ("orsù") is matched in the letters of whichever encoding
// the dictionary is read in, one after the other in the same process.
TEST(LivelliVocabolario, ListsMatchInEveryEncoding)
{
    const struct {
        int codifica;
        const char* testo;
    } casi[] = {{CODIFICA_CP437, "ors\x97\r\ncasa\r\n"},
                {CODIFICA_LATIN1, "ors\xf9\r\ncasa\r\n"},
                {CODIFICA_UTF8, "ors\xc3\xb9\r\ncasa\r\n"},
                {CODIFICA_CP437, "ORS\x97\r\nCASA\r\n"}};
    for (const auto& c : casi) {
        imposta_codifica_forzata(c.codifica);
        ASSERT_EQ(carica_testo(c.testo), 1);
        livello_dato = LIVELLO_NORMALE;
        testing::internal::CaptureStdout();
        applica_vocabolario("/nessuna/cartella/dizio.txt", 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(lunghezza[0], 0) << nome_codifica(c.codifica) << " " << c.testo;
        EXPECT_EQ(lunghezza[1], 4) << nome_codifica(c.codifica);
    }
    imposta_codifica_forzata(-1);
}

namespace {
// The bundled dictionary with ranks of our own: every third word among the
// commonest in speech (facile), every third one common in writing alone or
// not common enough in speech (normale), the rest without a rank (ampio only).
struct dizionario_con_ranghi {
    cartella_provvisoria cartella;
    std::vector<std::set<std::string>> fasce = std::vector<std::set<std::string>>(3);
    dizionario_con_ranghi()
    {
        std::string testo = leggi_file(SORGENTI + "/dizio.txt"), ranghi = "# prova\n";
        scrivi_file(cartella.percorso + "/dizio.txt", testo);
        std::istringstream righe(testo);
        int i = 0;
        for (std::string r; std::getline(righe, r); i++) {
            r = r.substr(0, r.find('\r'));
            fasce[i % 3].insert(r);
            if (i % 3 == 0)
                ranghi += r + " " + std::to_string(1 + i) + " " + std::to_string(1 + i) + "\n";
            else if (i % 3 == 1)  // common in writing only, or in speech but not enough for facile
                ranghi += r + " " + std::to_string(1 + i) + (i % 2 ? " 0\n" : " " + std::to_string(RANGO_FACILE + 1) + "\n");
        }
        scrivi_file(cartella.percorso + "/dizio.ranghi", ranghi);
    }
};

struct gioco_json {
    std::string vocabolario;
    std::vector<std::string> parole, tema;  // listed, in lower case
};
}  // namespace

// The level and the listed words of a puzzle written as JSON.
static gioco_json leggi_gioco(const std::string& json)
{
    gioco_json g;
    size_t v = json.find("\"vocabolario\": ");
    if (v != std::string::npos)
        g.vocabolario = json.substr(v + 15, json.find(',', v) - v - 15);
    for (size_t p = json.find("\"parola\": \""); p != std::string::npos; p = json.find("\"parola\": \"", p + 1)) {
        std::string w = json.substr(p + 11, json.find('"', p + 11) - p - 11);
        for (char& c : w)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        bool tema = json.compare(json.find("\"tema\": ", p) + 8, 4, "true") == 0;
        (tema ? g.tema : g.parole).push_back(w);
    }
    return g;
}

TEST(LivelliVocabolario, EachLevelsBoundShowsInThePuzzles)
{
    dizionario_con_ranghi d;
    const char* livelli[] = {"facile", "normale", "ampio"};
    for (int l = 0; l < 3; l++) {
        std::vector<int> per_fascia(3, 0);
        for (int seme = 1; seme <= 4; seme++) {
            std::string uscita;
            std::string argomenti = "-l 10 -s 5 --seme " + std::to_string(seme) + " --json g.json";
            if (l != LIVELLO_NORMALE)  // normale is what a puzzle gets unasked
                argomenti += std::string(" --vocabolario ") + livelli[l];
            ASSERT_EQ(esegui_programma(d.cartella.percorso, argomenti, "", &uscita), 0) << uscita;
            EXPECT_EQ(uscita.find("non ha i ranghi"), std::string::npos) << uscita;
            gioco_json g = leggi_gioco(leggi_file(d.cartella.percorso + "/g.json"));
            EXPECT_EQ(g.vocabolario, std::string("\"") + livelli[l] + "\"");
            for (const std::string& w : g.parole)
                for (int f = 0; f < 3; f++)
                    per_fascia[f] += d.fasce[f].count(w) > 0;
        }
        SCOPED_TRACE(livelli[l]);
        EXPECT_GT(per_fascia[0], 0);
        EXPECT_EQ(per_fascia[1] > 0, l >= LIVELLO_NORMALE);
        EXPECT_EQ(per_fascia[2] > 0, l == LIVELLO_AMPIO);
    }
}

// A plain run keeps the dictionary whole and says nothing of levels, ranks or no ranks.
TEST(LivelliVocabolario, APlainRunIsTheSameWithRanksOrWithout)
{
    dizionario_con_ranghi d;
    std::string con, senza;
    ASSERT_EQ(esegui_programma(d.cartella.percorso, "-l 10 -s 5 --seme 7", "", &con), 0) << con;
    std::string risultato = leggi_file(d.cartella.percorso + "/output.txt");
    std::remove((d.cartella.percorso + "/dizio.ranghi").c_str());
    ASSERT_EQ(esegui_programma(d.cartella.percorso, "-l 10 -s 5 --seme 7", "", &senza), 0) << senza;
    EXPECT_EQ(leggi_file(d.cartella.percorso + "/output.txt"), risultato);
    EXPECT_EQ(con, senza);
    EXPECT_EQ(con.find("ocabolario"), std::string::npos) << con;

    // A puzzle on a dictionary without ranks says what the level falls back on.
    ASSERT_EQ(esegui_programma(d.cartella.percorso, "-l 10 -s 5 --seme 7 --json g.json", "", &senza), 0);
    EXPECT_NE(senza.find("non ha i ranghi di frequenza"), std::string::npos) << senza;
    EXPECT_NE(senza.find("Vocabolario normale: "), std::string::npos) << senza;
}

// Theme words go in at every level, whatever their rank or list.
TEST(LivelliVocabolario, ThemeWordsPassAtEveryLevel)
{
    dizionario_con_ranghi d;
    // One without a rank in the dictionary, one on the sensitive list, one not in the dictionary.
    const std::string senza_rango = *d.fasce[2].begin();
    scrivi_file(d.cartella.percorso + "/tema.txt", senza_rango + "\ndroga\nzenzero\n");
    for (const char* livello : {"facile", "normale", "ampio"}) {
        std::string uscita;
        ASSERT_EQ(esegui_programma(d.cartella.percorso,
                                   std::string("-l 10 -s 5 --seme 3 --tema tema.txt --json g.json "
                                               "--vocabolario ") + livello, "", &uscita), 0)
            << uscita;
        gioco_json g = leggi_gioco(leggi_file(d.cartella.percorso + "/g.json"));
        EXPECT_EQ(g.tema, (std::vector<std::string>{senza_rango, "droga", "zenzero"})) << livello;
    }
}

// A level that leaves no word says so and what to do, instead of searching in vain.
TEST(LivelliVocabolario, ALevelThatLeavesNoWordStops)
{
    cartella_provvisoria provvisoria;
    scrivi_file(provvisoria.percorso + "/dizio.txt", "droga\r\nduce\r\nalveo\r\nstupro\r\n");
    std::string uscita;
    EXPECT_EQ(esegui_programma(provvisoria.percorso, "-l 6 -s 2 --seme 1 --json g.json", "", &uscita), 1);
    EXPECT_NE(uscita.find("Al vocabolario normale non resta nessuna parola del dizionario: usa --vocabolario ampio"),
              std::string::npos) << uscita;
    EXPECT_FALSE(std::filesystem::exists(provvisoria.percorso + "/g.json"));
}

TEST(LivelliVocabolario, OptionErrors)
{
    cartella_provvisoria provvisoria;
    for (const char* c : {"--vocabolario medio", "--vocabolario", "--vocabolario FACILE"}) {
        std::string uscita, errori;
        EXPECT_EQ(esegui_programma(provvisoria.percorso, c, "", &uscita, 20, &errori), 2) << c;
        EXPECT_NE(errori.find("vocabolario"), std::string::npos) << c << ": " << errori;
    }
}

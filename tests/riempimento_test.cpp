// The long fill: on small grids built to tempt it into each fault, every rule
// a puzzle keeps, checked here on the grid without the fill's own code.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "dorvelta/regole/tema.h"
#include "dorvelta/regole/vincoli.h"
#include "dorvelta/riempimento/riempimento.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

static const int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
static const int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// A word laid, as the test reads it from the grid's lists.
struct in_griglia {
    std::string lettere;  // upper case
    std::vector<int> celle;  // x * 100 + y, first letter first
    int direzione;
};

static char grande(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The letter the solver sees at (x, y): 0 off the square or in a reserved cell.
static char vista(int x, int y)
{
    if (x < 1 || y < 1 || x > dimensione || y > dimensione || griglia[x][y] == BLOCCATA)
        return 0;
    return grande(static_cast<char>(griglia[x][y]));
}

// Every word the grid lists, with its cells, found from the cells that list it.
static std::vector<in_griglia> parole_in_griglia()
{
    std::vector<in_griglia> trovate;
    for (unsigned int w = 0; w < numeroparole; w++) {
        if (!parolausata[w])
            continue;
        std::vector<int> celle;
        for (int x = 1; x <= dimensione; x++)
            for (int y = 1; y <= dimensione; y++)
                for (int k = 0; k < griglia_numero[x][y]; k++)
                    if (griglia_parole[x][y][k] == static_cast<int>(w))
                        celle.push_back(x * 100 + y);
        std::string l;
        for (int i = 0; i < lunghezza[w]; i++)
            l += grande(lettere_di(w)[i]);
        // The path from whichever end its first letter lies at.
        for (int d = 0; d < 8; d++)
            for (int c : celle) {
                in_griglia p = {l, {}, d};
                int x = c / 100, y = c % 100;
                for (size_t i = 0; i < l.size() && vista(x, y) == l[i]; i++, x += DX[d], y += DY[d])
                    p.celle.push_back(x * 100 + y);
                std::vector<int> a = p.celle, b = celle;
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                if (p.celle.size() == l.size() && a == b && trovate.size() < numeroparole) {
                    trovate.push_back(p);
                    d = 8;
                    break;
                }
            }
    }
    return trovate;
}

// The places the letters read at, a palindrome's two readings counted once.
static int letture(const std::string& l)
{
    int volte = 0;
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            for (int d = 0; d < 8; d++) {
                size_t i = 0;
                for (int cx = x, cy = y; i < l.size() && vista(cx, cy) == l[i]; i++, cx += DX[d], cy += DY[d]) {
                }
                volte += i == l.size();
            }
    std::string r(l.rbegin(), l.rend());
    return r == l ? volte / 2 : volte;
}

// Checks every rule of a filled square; `permesse` the directions allowed.
static void controlla(const std::string& caso, int minima, int massima, unsigned int permesse)
{
    std::vector<in_griglia> parole = parole_in_griglia();
    size_t usate = 0;
    for (unsigned int w = 0; w < numeroparole; w++)
        usate += parolausata[w] != 0;
    ASSERT_EQ(parole.size(), usate) << caso << ": a word laid lies on no straight path";
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            EXPECT_TRUE(griglia[x][y] == BLOCCATA || griglia_numero[x][y] > 0)
                << caso << ": cell " << x << "," << y << " uncovered";
    for (const in_griglia& p : parole) {
        EXPECT_EQ(letture(p.lettere), 1) << caso << ": " << p.lettere << " does not read once";
        EXPECT_GE(static_cast<int>(p.lettere.size()), minima) << caso << ": " << p.lettere;
        EXPECT_LE(static_cast<int>(p.lettere.size()), massima) << caso << ": " << p.lettere;
        EXPECT_TRUE(permesse >> p.direzione & 1) << caso << ": " << p.lettere << " runs " << p.direzione;
        for (const in_griglia& q : parole) {
            if (&p == &q)
                continue;
            bool dentro = true;
            for (int c : q.celle)
                dentro = dentro && std::find(p.celle.begin(), p.celle.end(), c) != p.celle.end();
            EXPECT_FALSE(dentro) << caso << ": " << q.lettere << " lies inside " << p.lettere;
        }
    }
}

// A fill of the side `lato` on the dictionary, the cells of `riservate`
// (x * 100 + y) reserved; tries a few seeds, each a fresh grid, as attempts do.
// A word laid before the fill: its letters, first cell (x * 100 + y) and direction.
struct gia_posata {
    std::string lettere;
    int cella, direzione;
};

static void posa_prima(const gia_posata& p)
{
    for (unsigned int w = 0; w < numeroparole; w++)
        if (std::string(lettere_di(w), static_cast<size_t>(lunghezza[w])) == p.lettere) {
            std::string l = p.lettere;
            segna_usata(w);
            basegriglia(p.cella / 100, p.cella % 100, p.direzione, lunghezza[w], &l[0], static_cast<int>(w), nullptr, 1);
            return;
        }
    ADD_FAILURE() << p.lettere << " not in the dictionary";
}

static int riempi(const std::string& dizionario, int lato, const std::vector<int>& riservate,
                  const std::vector<std::string>& tema = {}, const std::vector<gia_posata>& prima = {})
{
    EXPECT_EQ(carica_testo(dizionario), 1);
    imposta_dimensione(lato);
    if (!tema.empty()) {
        EXPECT_EQ(aggiungi_tema(tema), 1);
        EXPECT_EQ(prepara_ricerca(), 1);
    }
    for (unsigned int seme_prova = 1; seme_prova <= 20; seme_prova++) {
        semina(seme_prova);
        inizializza();
        azzera_usate();
        for (int c : riservate)
            griglia[c / 100][c % 100] = BLOCCATA;
        griglia_blocchi++;
        for (const gia_posata& p : prima)
            posa_prima(p);
        if (!caselle_coperibili())
            return -1;
        if ((tema.empty() || posa_tema()) && riempi_lungo(nullptr))
            return 1;
    }
    return 0;
}

static void ripulisci()
{
    azzera_tema();
    azzera_vincoli();
    azzera_griglia();
    azzera_opzioni();
}

TEST(Riempimento, EveryRuleHoldsOnGridsBuiltToBreakThem)
{
    const std::string dizio = leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    struct caso {
        const char* nome;
        std::string dizionario;
        int lato;
        std::vector<int> riservate;
        int minima, massima;
        unsigned int direzioni;
    } casi[] = {
        // Words inside words, forwards and backwards: each would read twice, or lie inside another.
        {"dentro", dizio + "arte\nparte\npartenza\nappartenere\netra\nsarte\nstare\nerats\n", 8, {304, 606}, 4, 8,
         TUTTE_LE_DIREZIONI},
        // A word and its reverse, and palindromes.
        {"rovesci", dizio + "roma\namor\nanna\nosso\nailati\nitalia\n", 7, {202}, 4, 7, TUTTE_LE_DIREZIONI},
        // The same word on two lines: laid twice it would read at two places.
        {"doppie", dizio + dizio, 6, {101, 606}, 4, 6, TUTTE_LE_DIREZIONI},
        // Only rightwards and downwards, and lengths from 5 to 6.
        {"facile", dizio, 9, {505}, 5, 6, 1u << 2 | 1u << 4},
        {"massima", dizio, 10, {}, 4, 5, TUTTE_LE_DIREZIONI},
    };
    for (const caso& k : casi) {
        if (k.minima != LUNGHEZZA_MINIMA || k.massima != k.lato)
            imposta_lunghezze(k.minima, k.massima);
        imposta_direzioni(k.direzioni);
        EXPECT_EQ(riempi(k.dizionario, k.lato, k.riservate), 1) << k.nome;
        controlla(k.nome, k.minima, k.massima, k.direzioni);
        ripulisci();
    }
}

// Words of three letters only: a word laid easily spells another one across
// the letters around it.
static std::string tre_lettere()
{
    std::string d;
    for (int n = 4; n <= 6; n++)
        for (int k = 0, tutte = n == 4 ? 81 : n == 5 ? 243 : 729; k < tutte; k++) {
            std::string w;
            for (int i = 0, r = k; i < n; i++, r /= 3)
                w += static_cast<char>('a' + r % 3);
            d += w + "\n";
        }
    return d;
}

TEST(Riempimento, NoWordReadsAnewAcrossTheLettersOfOneLaidLater)
{
    int riusciti = 0;
    for (int lato : {5, 6}) {
        int esito = riempi(tre_lettere(), lato, {});
        riusciti += esito == 1;
        if (esito == 1)
            controlla("tre lettere", LUNGHEZZA_MINIMA, lato, TUTTE_LE_DIREZIONI);
        ripulisci();
    }
    EXPECT_GT(riusciti, 0);
}

TEST(Riempimento, NoWordIsLaidOverAnotherWhole)
{
    // The corner (1, 1) can only be covered along the top row, where ARTE
    // lies from (2, 1): the words that fit there, PARTE and SARTE, hold it whole.
    const std::string dizionario = leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt") + "parte\nsarte\narte\n";
    if (riempi(dizionario, 5, {102, 202}, {}, {{"arte", 201, 2}}) == 1)
        controlla("sopra", LUNGHEZZA_MINIMA, 5, TUTTE_LE_DIREZIONI);
    ripulisci();
}

TEST(Riempimento, ACellNoWordCanCoverIsFoundBeforeTheFill)
{
    // The corner (1, 1) of a 6 by 6 square: its row, its column and its
    // diagonal are cut after three cells, so no word of four letters covers it.
    EXPECT_EQ(riempi(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"), 6, {401, 104, 404}), -1);
    // With words of five letters at least, a cut after four does the same.
    imposta_lunghezze(5, 0);
    EXPECT_EQ(riempi(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"), 6, {501, 105, 505}), -1);
    ripulisci();
}

TEST(Riempimento, EveryThemeWordIsInAndStays)
{
    const std::vector<std::string> tema = {"violino", "arpa", "tromba", "flauto", "organo"};
    ASSERT_EQ(riempi(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"), 9, {303, 707}, tema), 1);
    for (unsigned int w : parole_tema)
        EXPECT_TRUE(parolausata[w]) << std::string(lettere_di(w), lunghezza[w]);
    controlla("tema", LUNGHEZZA_MINIMA, 9, TUTTE_LE_DIREZIONI);
    ripulisci();
}

// The same seed gives the same grid.
TEST(Riempimento, TheSameSeedGivesTheSameGrid)
{
    std::string prima;
    for (int giro = 0; giro < 2; giro++) {
        ASSERT_EQ(riempi(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"), 10, {305, 808}), 1);
        std::string g;
        for (int y = 1; y <= 10; y++)
            for (int x = 1; x <= 10; x++)
                g += static_cast<char>(griglia[x][y]);
        if (giro == 0)
            prima = g;
        else
            EXPECT_EQ(g, prima);
    }
    ripulisci();
}

// Preferred words go in where they fit; one that cannot is left out and the run still succeeds.
TEST(Riempimento, PreferredWordsGoInWhereTheyFitAndTheRestAreCounted)
{
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    // On 5 by 5 with five solution cells one to a row, no row holds five
    // letters: "fiume" cannot lie rightwards anywhere; "lunghissima" is too long.
    scrivi_file(c + "/pref.txt", "casa\nfiume\nlunghissima\n");
    std::string uscita;
    ASSERT_EQ(esegui_programma(c, "--seme 3 -l 5 -s 5 --direzioni E --preferite pref.txt --json g.json dizio.txt",
                               "", &uscita),
              0)
        << uscita;
    EXPECT_NE(uscita.find("Parola preferita lasciata fuori: \"lunghissima\" (è più lunga del lato, 5)"),
              std::string::npos)
        << uscita;
    EXPECT_NE(uscita.find("Parole preferite nel gioco: 1 su 2."), std::string::npos) << uscita;
    EXPECT_NE(leggi_file(c + "/g.json").find("\"CASA\""), std::string::npos);
    std::string comando = std::string(VERIFICA_PUZZLE_BIN) + " --json '" + c + "/g.json' >/dev/null";
    EXPECT_EQ(system(comando.c_str()), 0);
}

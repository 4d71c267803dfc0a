// The indexed word search against the plain scan of the whole table.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/ricerca/usate.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

// A small generator of our own, so that drawing test cases leaves casuale() alone.
static unsigned int caso(unsigned int* stato, unsigned int quanti)
{
    *stato = *stato * 1103515245u + 12345u;
    return (*stato >> 8) % quanti;
}

// Many words over three letters, so that a length has several blocks of 64
// and most paths have many fits; duplicates, an empty line, unplaceable lines.
static std::string dizionario_fitto()
{
    std::string testo = "ABBA\r\n";
    unsigned int s = 7;
    for (int i = 0; i < 900; i++) {
        int n = 4 + static_cast<int>(caso(&s, 5));
        for (int k = 0; k < n; k++)
            testo += static_cast<char>('A' + caso(&s, 3));
        testo += i % 97 == 0 ? "\n" : "\r\n";
        if (i % 50 == 0)
            testo += "ABBA\r\n\r\nAB CA\r\n";
    }
    return testo;
}

// More words of a length than a few blocks hold, over six letters: between
// the fits lie long runs of blocks with none.
static std::string dizionario_lungo()
{
    std::string testo;
    unsigned int s = 13;
    for (int i = 0; i < 5000; i++) {
        int n = 4 + static_cast<int>(caso(&s, 3));
        for (int k = 0; k < n; k++)
            testo += static_cast<char>('A' + caso(&s, 6));
        testo += "\r\n";
    }
    return testo;
}

static std::string dizionario_piccolo()
{
    return leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
}

// Fills part of a fresh grid with the real search, then frees some words,
// marks others used and fills one cell up.
static void griglia_a_caso(unsigned int* s)
{
    dimensione = 5 + static_cast<int>(caso(s, 8));
    soluzione = 1 + static_cast<int>(caso(s, 4));
    inizializza();
    azzera_usate();
    semina(caso(s, 100000));
    inserisci_soluzione();
    for (int k = 0, posate = static_cast<int>(caso(s, 12)); k < posate; k++) {
        int x = 1 + static_cast<int>(caso(s, dimensione)), y = 1 + static_cast<int>(caso(s, dimensione));
        ricerca_lineare = static_cast<int>(caso(s, 2));
        if (griglia[x][y] == 0)
            inserisci_parola(x, y);
    }
    ricerca_lineare = 0;
    for (unsigned int w = 0; w < numeroparole; w++)
        if (parolausata[w] && caso(s, 4) == 0)
            togli_parola(static_cast<int>(w));
    for (int k = 0; k < 5; k++)
        segna_usata(caso(s, numeroparole));
    int x = 1 + static_cast<int>(caso(s, dimensione)), y = 1 + static_cast<int>(caso(s, dimensione));
    if (griglia_numero[x][y] > 0 && caso(s, 3) == 0)
        griglia_numero[x][y] = PAROLE_PER_CASELLA;
}

struct percorso {
    char lettere[256];
    unsigned char conti[256];
    int n, livello;
    int x = 0, y = 0, d = -1;  // where it lies, when it was read from the grid
};

// A path read from the grid where the search could lay a word.
static bool percorso_dalla_griglia(unsigned int* s, percorso* p)
{
    int x = 1 + static_cast<int>(caso(s, dimensione)), y = 1 + static_cast<int>(caso(s, dimensione));
    int d = static_cast<int>(caso(s, 8));
    p->n = 4 + static_cast<int>(caso(s, maxlung - 3));
    p->livello = static_cast<int>(caso(s, LIVELLO_MASSIMO + 1));
    if (!controlla_caselle_bloccate(x, y, d, p->n))
        return false;
    basegriglia(x, y, d, p->n, p->lettere, 0, p->conti, 0);
    p->x = x;
    p->y = y;
    p->d = d;
    return true;
}

// A made-up path: some word's letters, a few changed, with counts of every kind.
static void percorso_inventato(unsigned int* s, percorso* p)
{
    const unsigned char conti[] = {0, 0, 0, 0, 1, 1, 2, 3, 5, 8, 9, 16, 17};
    unsigned int w = caso(s, numeroparole);
    p->n = caso(s, 8) == 0 ? static_cast<int>(caso(s, 131)) : lunghezza[w];
    p->livello = static_cast<int>(caso(s, LIVELLO_MASSIMO + 1));
    for (int i = 0; i < p->n; i++) {
        bool propria = i < lunghezza[w] && caso(s, 6) != 0;
        p->lettere[i] = propria ? lettere_di(w)[i] : static_cast<char>('A' + caso(s, 30));
        p->conti[i] = conti[caso(s, sizeof conti)];
    }
}

// Asks both searches the same questions; returns how many found a word.
static int confronta_ricerche(unsigned int seme, int griglie, int domande)
{
    unsigned int s = seme;
    int trovate = 0;
    for (int g = 0; g < griglie; g++) {
        griglia_a_caso(&s);
        for (int q = 0; q < domande; q++) {
            percorso p;
            if (q % 2 == 0)
                percorso_inventato(&s, &p);
            else if (!percorso_dalla_griglia(&s, &p))
                continue;
            unsigned int inizio = q % 7 == 0 ? (q % 14 ? 0 : numeroparole - 1) : caso(&s, numeroparole);
            long atteso = cerca_parola(inizio, p.lettere, p.conti, p.n, p.livello);
            long w = indice_cerca(inizio, p.lettere, p.conti, p.n, p.livello);
            EXPECT_EQ(w, atteso) << "seme " << seme << " griglia " << g << " domanda " << q
                                 << " n " << p.n << " livello " << p.livello << " inizio " << inizio;
            if (p.d >= 0) {
                // The same question, the path read where it lies.
                long nella_griglia = indice_cerca_in_griglia(
                    inizio, &griglia[p.x][p.y], &griglia_numero[p.x][p.y],
                    passo_x[p.d] * LATO_GRIGLIA + passo_y[p.d], p.n, p.livello);
                EXPECT_EQ(nella_griglia, atteso) << "seme " << seme << " griglia " << g << " domanda " << q;
                w = nella_griglia == atteso ? w : nella_griglia;
            }
            if (w != atteso)
                return trovate;
            trovate += atteso >= 0;
        }
    }
    return trovate;
}

TEST(Indice, SameWordAsThePlainScan)
{
    struct dizionario {
        const char* nome;
        std::string testo;
    } dizionari[] = {
        {"fitto", dizionario_fitto()},
        {"lungo", dizionario_lungo()},
        {"dizio.txt", dizionario_piccolo()},
        {"doppioni", "CASA\r\nCASA\r\nCOSA\r\n\r\nCASA\r\nRE\r\nALBERO\r\nCASA\r\n"},
    };
    for (const auto& d : dizionari) {
        ASSERT_EQ(carica_testo(d.testo), 1) << d.nome;
        ASSERT_EQ(indice_pronto(), 1);
        EXPECT_GT(confronta_ricerche(11, 40, 400), 400) << d.nome << ": too few fits to tell";
    }
}

TEST(Indice, PositionsLeftUnindexedStillGiveTheSameWord)
{
    const size_t prima = indice_blocchi_massimi;
    const unsigned int per_lettera = indice_byte_per_lettera;
    indice_byte_per_lettera = 0;
    for (size_t blocchi : {size_t(0), size_t(3), size_t(40), size_t(400)}) {
        indice_blocchi_massimi = blocchi;
        ASSERT_EQ(carica_testo(dizionario_fitto()), 1);
        EXPECT_GT(confronta_ricerche(23, 15, 300), 100) << blocchi;
    }
    indice_blocchi_massimi = prima;
    indice_byte_per_lettera = per_lettera;
}

struct esito_corsa {
    std::string console;
    std::vector<unsigned char> stato;
    int prossimo_rand;
};

static esito_corsa corsa(int lineare, unsigned int seme, int lato, int celle)
{
    ricerca_lineare = lineare;
    dimensione = lato;
    soluzione = celle;
    semina(seme);
    testing::internal::CaptureStdout();
    int riuscita = esegui_generazione();
    esito_corsa e;
    e.console = testing::internal::GetCapturedStdout();
    e.prossimo_rand = casuale();
    EXPECT_EQ(riuscita, 1);
    ricerca_lineare = 0;
    auto aggiungi = [&e](const void* dati, size_t quanti) {
        const unsigned char* b = static_cast<const unsigned char*>(dati);
        e.stato.insert(e.stato.end(), b, b + quanti);
    };
    aggiungi(griglia, sizeof griglia);
    aggiungi(griglia_numero, sizeof griglia_numero);
    aggiungi(griglia_parole, sizeof griglia_parole);
    aggiungi(parolausata, numeroparole);
    return e;
}

TEST(Indice, WholeRunsMatchThePlainScan)
{
    struct prova {
        std::string dizionario;
        int lato, celle;
    } prove[] = {
        {dizionario_piccolo(), 7, 4},
        {dizionario_piccolo(), 9, 6},
        {"ALBA\r\n" + dizionario_piccolo() + "ALBA\r\n", 6, 2},
        {dizionario_fitto(), 8, 5},
    };
    for (const auto& p : prove) {
        ASSERT_EQ(carica_testo(p.dizionario), 1);
        for (unsigned int seme : {1u, 5u, 77u, 2024u}) {
            esito_corsa piano = corsa(1, seme, p.lato, p.celle);
            esito_corsa veloce = corsa(0, seme, p.lato, p.celle);
            EXPECT_EQ(veloce.console, piano.console) << seme;
            EXPECT_EQ(veloce.prossimo_rand, piano.prossimo_rand) << seme;
            EXPECT_TRUE(veloce.stato == piano.stato) << seme;
        }
    }
}

TEST(Indice, RemovalFindsAWordOnEveryPathItIsListedOn)
{
    ASSERT_EQ(carica_testo("CASA\r\nSALE\r\nPINO\r\n"), 1);
    dimensione = 6;
    inizializza();
    azzera_usate();
    std::string sale(lettere_di(1), 4), pino(lettere_di(2), 4);
    basegriglia(1, 1, 2, 4, &sale[0], 1, nullptr, 1);  // SALE twice: row 1 and column 6
    basegriglia(6, 2, 4, 4, &sale[0], 1, nullptr, 1);
    basegriglia(1, 3, 3, 4, &pino[0], 2, nullptr, 1);  // PINO once, diagonally
    segna_usata(1);
    segna_usata(2);
    togli_parola(1);
    togli_parola(2);
    EXPECT_EQ(blocchi_vuoti(), 1);
    for (int x = 1; x <= 6; x++)
        for (int y = 1; y <= 6; y++)
            EXPECT_EQ(griglia_numero[x][y] + griglia[x][y], 0) << x << "," << y;
    basegriglia(1, 3, 3, 4, &pino[0], 2, nullptr, 1);  // laid again after its removal
    togli_parola(2);
    EXPECT_EQ(griglia_numero[2][4] + griglia[4][6], 0);
}

// Where the index says each word lies, against a map of what it was told:
// placements (some on a second path), removals and resets, with words that
// share a home slot, and more words at once than the table holds.
TEST(Indice, PathsOfPlacedWordsAsAMapKeepsThem)
{
    ASSERT_EQ(carica_testo(dizionario_lungo()), 1);
    dimensione = 20;
    inizializza();
    struct via {
        int x, y, d, n;  // d = -1: on more than one path
    };
    std::map<int, via> atteso;
    bool pieno = false;  // the table gave up until the next reset
    unsigned int s = 5;
    auto controlla = [&](int passo) {
        for (unsigned int k = 0; k < 20; k++) {
            int w = static_cast<int>(k < 4 && !atteso.empty()
                                         ? std::next(atteso.begin(), caso(&s, atteso.size()))->first
                                         : caso(&s, numeroparole));
            int x = -1, y = -1, d = -1, n = -1;
            int c = indice_percorso(w, &x, &y, &d, &n);
            auto e = atteso.find(w);
            if (pieno || e == atteso.end() || e->second.d < 0)
                ASSERT_EQ(c, 0) << "passo " << passo << " parola " << w;
            else
                ASSERT_TRUE(c && x == e->second.x && y == e->second.y && d == e->second.d &&
                            n == e->second.n)
                    << "passo " << passo << " parola " << w;
        }
    };
    for (int passo = 0; passo < 32000; passo++) {
        // Few words at first, so that some are laid twice, with many
        // resets; then all of them, with few removals, until the table is full.
        bool presto = passo % 8000 < 2000;
        unsigned int scelta = caso(&s, 100);
        if (passo % 8000 == 0 || (presto && scelta == 0)) {
            inizializza();
            atteso.clear();
            pieno = false;
        } else if (scelta < (presto ? 40u : 10u) && !atteso.empty()) {
            int w = std::next(atteso.begin(), caso(&s, atteso.size()))->first;
            indice_tolta(w);
            if (!pieno)
                atteso.erase(w);
        } else {
            int w = static_cast<int>(caso(&s, presto ? 300 : numeroparole));
            via c = {1 + static_cast<int>(caso(&s, 20)), 1 + static_cast<int>(caso(&s, 20)),
                     static_cast<int>(caso(&s, 8)), 1};
            indice_posata(w, c.x, c.y, c.d, c.n);
            auto e = atteso.find(w);
            if (!pieno && e != atteso.end())
                e->second.d = -1;
            else if (!pieno)
                pieno = atteso.size() >= 2048;
            if (!pieno && e == atteso.end())
                atteso[w] = c;
        }
        controlla(passo);
        if (HasFatalFailure())
            return;
    }
}

// A word removed while the table is full is still found in the grid.
TEST(Indice, RemovalWhenThePathTableIsFull)
{
    ASSERT_EQ(carica_testo(dizionario_lungo()), 1);
    dimensione = 20;
    inizializza();
    azzera_usate();
    char a = 'A';
    for (int w = 0; w < 3000; w++)  // one letter each, 17 words in a cell at most
        basegriglia(1 + w / 17 % 20, 1 + w / 340, 2, 1, &a, w, nullptr, 1);
    togli_parola(2999);
    togli_parola(1);
    EXPECT_EQ(griglia_numero[1 + 2999 / 17 % 20][1 + 2999 / 340], 2999 % 17);
    EXPECT_EQ(griglia_numero[1][1], 16);
    inizializza();
    basegriglia(3, 4, 2, 1, &a, 7, nullptr, 1);
    int x, y, d, n;
    EXPECT_TRUE(indice_percorso(7, &x, &y, &d, &n) && x == 3 && y == 4 && d == 2 && n == 1);
}

// Sweeps of a 5 by 5 square as the dictionary fuzz target makes them; returns the grid.
static std::string spazzate_fuzz(int lineare)
{
    ricerca_lineare = lineare;
    dimensione = 5;
    soluzione = 1;
    semina(1);
    inizializza();
    azzera_usate();
    inserisci_soluzione();
    for (int giro = 0; giro < 2; giro++)
        for (int x = 1; x <= dimensione; x++)
            for (int y = 1; y <= dimensione; y++)
                if (griglia[x][y] == 0)
                    inserisci_parola(x, y);
    ricerca_lineare = 0;
    return std::string(reinterpret_cast<const char*>(griglia), sizeof griglia);
}

TEST(Indice, FuzzFindingFreeBitsComputedBeforeUse)
{
    // Freeing a word once read its bit before working it out, setting stray
    // bits past the end of a length's list. The input is also in the fuzz
    // corpus, which the clang build replays first on every run.
    ASSERT_EQ(carica_testo(leggi_file(DORVELTA_SOURCE_DIR "/fuzz/corpus/dizionario/regressione-bit-libero.txt")), 1);
    std::string lineare = spazzate_fuzz(1);
    EXPECT_EQ(spazzate_fuzz(0), lineare);
}

// The index as built: its word list and, per length, position and byte,
// the words with that byte there (the bitset's blocks), or the mark the
// table has instead (no such word, or no bitset).
struct indice_fatto {
    std::vector<unsigned int> elenco;
    std::vector<std::vector<uint64_t>> insiemi;
};

static indice_fatto indice_costruito(const std::string& testo)
{
    indice_fatto fatto;
    EXPECT_EQ(carica_testo(testo), 1);
    dimensione = LATO_MASSIMO;
    indice_prepara(4);
    fatto.elenco.assign(indice_elenco(), indice_elenco() + numeroparole);
    for (int n = 1; n <= LETTERE_MASSIME; n++) {
        const uint32_t* t;
        const uint64_t* bit;
        size_t blocchi_dati = 0;
        if (!indice_tavole(n, &t, &bit, &blocchi_dati))
            continue;
        size_t parole = 0;
        for (unsigned int w = 0; w < numeroparole; w++)
            parole += lunghezza[w] == n;
        const size_t b = (parole + 63) / 64;
        for (int e = 0; e < 256 * n; e++) {
            if (t[e] >= 0xFFFFFFFEu)
                fatto.insiemi.push_back({t[e]});
            else
                fatto.insiemi.emplace_back(bit + t[e], bit + t[e] + b);
        }
    }
    return fatto;
}

TEST(Indice, BuiltOnSeveralThreadsAsOnOne)
{
    // Words of every length a path can have, so that shares meet inside blocks of 64.
    std::string testo = dizionario_fitto();
    unsigned int s = 5;
    for (int i = 0; i < 3000; i++) {
        int n = 1 + static_cast<int>(caso(&s, LATO_MASSIMO + 3));
        for (int k = 0; k < n; k++)
            testo += static_cast<char>('A' + caso(&s, 4));
        testo += "\r\n";
    }
    // With the whole budget, and with one that leaves positions unindexed.
    for (unsigned int per_lettera : {2u, 0u}) {
        SCOPED_TRACE(per_lettera);
        indice_byte_per_lettera = per_lettera;
        indice_blocchi_massimi = per_lettera ? indice_blocchi_massimi : 500;
        indice_fili = 1;
        indice_fatto uno = indice_costruito(testo);
        indice_fili = 7;
        indice_parole_per_filo = 300;
        indice_fatto sette = indice_costruito(testo);
        EXPECT_TRUE(uno.elenco == sette.elenco);
        EXPECT_GT(uno.insiemi.size(), 0u);
        EXPECT_TRUE(uno.insiemi == sette.insiemi);
        EXPECT_GT(confronta_ricerche(31, 15, 300), 100);
        indice_fili = 0;
        indice_parole_per_filo = 1u << 18;
    }
}

// The word placement search and word removal.
#include "dorvelta/ricerca.h"
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include "dorvelta/confronto.h"
#include "dorvelta/dizionario.h"
#include "dorvelta/griglia.h"
#include "dorvelta/indice.h"
#include "dorvelta/tema.h"
#include "dorvelta/usate.h"
#include "dorvelta/vincoli.h"

int ricerca_lineare = 0;

int prepara_ricerca()
{
    // Without an index the search scans the table: slower, same words. One
    // may come ready with the tables from the cache.
    libera_indice();
    if (!tabelle_da_cache() || !indice_dalla_cache())
        costruisci_indice();
    return alloca_usate();
}

const int RUN_MASSIMA = LATO_GRIGLIA;  // no free run from a cell is longer

// For each length n up to RUN_MASSIMA, the directions (one bit each) in
// which a path of n cells from (x, y) passes controlla_caselle_bloccate:
// those whose run of cells not blocked is n or longer.
static void direzioni_per_lunghezza(int x, int y, unsigned char* adatte)
{
    unsigned char fino_a[RUN_MASSIMA + 2] = {};  // the directions whose run is exactly n
    for (int d = 0; d < 8; d++) {
        int n = 0;
        for (int cx = x, cy = y; griglia[cx][cy] != BLOCCATA; cx += passo_x[d], cy += passo_y[d])
            n++;
        fino_a[n] |= static_cast<unsigned char>(1 << d);
    }
    adatte[RUN_MASSIMA + 1] = 0;
    for (int n = RUN_MASSIMA; n >= 0; n--)
        adatte[n] = adatte[n + 1] | fino_a[n];
}

// The directions of a path of n cells, turned so that bit 0 is direction d0.
static unsigned int direzioni_adatte(const unsigned char* adatte, unsigned int n, int d0)
{
    unsigned int a = n <= static_cast<unsigned int>(RUN_MASSIMA) ? adatte[n] : 0;
    return ((a >> d0) | (a << (8 - d0))) & 0xFF;
}

// The directions from d0 on, in turn, among those `permesse` allows (bit j
// for direction d0 + j), for a word of n letters at the level. The plain
// transcription (adatte null) tests every direction's path cell by cell;
// otherwise only the directions whose free run is long enough are tried
// (placements change letters but never which cells are blocked).
static int prova_direzioni(int x, int y, const unsigned char* adatte, unsigned int n, int d0,
                           int livello, unsigned int permesse)
{
    if (!adatte) {
        for (int j = 0; j < 8; j++) {
            int d = (d0 + j) % 8;
            if ((permesse >> j & 1) && controlla_caselle_bloccate(x, y, d, static_cast<int>(n)) &&
                scrivi_parola_dorvelta(x, y, d, static_cast<unsigned char>(n), livello))
                return 1;
        }
        return 0;
    }
    for (unsigned int a = direzioni_adatte(adatte, n, d0) & permesse; a; a &= a - 1) {
        int d = (d0 + __builtin_ctz(a)) % 8;
        if (scrivi_parola_dorvelta(x, y, d, static_cast<unsigned char>(n), livello))
            return 1;
    }
    return 0;
}

// The directions allowed, turned like direzioni_adatte's.
static unsigned int permesse_da(int d0)
{
    return ((direzioni_permesse >> d0) | (direzioni_permesse << (8 - d0))) & 0xFF;
}

// With restricted lengths or directions, or theme words, a cell may also be
// covered by a word that starts before it: some cells could start no word.
static int copre_da_prima()
{
    return vincoli_dati || tema_presente();
}

// Tries the paths of n cells in direction d that pass through (x, y) after
// their first cell.
static int copri_casella(int x, int y, int d, unsigned int n, int livello)
{
    for (int o = 1; o < static_cast<int>(n); o++) {
        int sx = x - o * passo_x[d], sy = y - o * passo_y[d];
        if (sx < 1 || sx > dimensione || sy < 1 || sy > dimensione)
            break;
        if (controlla_caselle_bloccate(sx, sy, d, static_cast<int>(n)) &&
            scrivi_parola_dorvelta(sx, sy, d, static_cast<unsigned char>(n), livello))
            return 1;
    }
    return 0;
}

int inserisci_parola(int x, int y)
{
    unsigned char adatte[RUN_MASSIMA + 2];
    if (!ricerca_lineare)
        direzioni_per_lunghezza(x, y, adatte);
    unsigned int minimo = LUNGHEZZA_MINIMA, massimo = maxlung;
    if (vincoli_dati) {
        minimo = static_cast<unsigned int>(lunghezza_minima);
        massimo = std::min(maxlung, static_cast<unsigned int>(massima_per_lato(dimensione)));
    }
    if (massimo < minimo)
        return 0;
    const unsigned int lunghezze = massimo - minimo + 1;
    for (int livello = 0; livello <= LIVELLO_MASSIMO; livello++) {
        unsigned int base = static_cast<unsigned int>(rand()) % lunghezze + minimo;
        for (unsigned int k = 0; k < lunghezze; k++) {
            unsigned int n = base + k;
            if (n > massimo)
                n -= lunghezze;
            int d0 = rand() % 8;
            unsigned int permesse = permesse_da(d0);
            if (prova_direzioni(x, y, ricerca_lineare ? nullptr : adatte, n, d0, livello, permesse))
                return 1;
            if (!copre_da_prima())
                continue;
            for (unsigned int a = permesse; a; a &= a - 1)
                if (copri_casella(x, y, (d0 + __builtin_ctz(a)) % 8, n, livello))
                    return 1;
        }
    }
    return 0;
}

long cerca_parola(unsigned int inizio, const char* lettere_percorso, const unsigned char* conteggi,
                  int n, int livello)
{
    char candidata[LETTERE_MASSIME + 1];
    for (unsigned int k = 0; k < numeroparole; k++) {
        unsigned int w = inizio + k < numeroparole ? inizio + k : inizio + k - numeroparole;
        if (lunghezza[w] != n || parolausata[w])
            continue;
        preleva(candidata, n, w);
        if (confronta(lettere_percorso, candidata, conteggi, n, livello))
            return w;
    }
    return -1;
}

// Makes the theme's cells on the path look too heavily covered to be overwritten.
static void tieni_tema(int x, int y, int direzione, int n, unsigned char* conteggi)
{
    for (int i = 0; i < n; i++, avanza(&x, &y, direzione))
        if (casella_del_tema(x, y) && conteggi[i] <= LIVELLO_MASSIMO)
            conteggi[i] = LIVELLO_MASSIMO + 1;
}

int scrivi_parola_dorvelta(int x, int y, int direzione, unsigned char n, int livello)
{
    char lettere_percorso[256], candidata[256];
    unsigned char conteggi[256];
    basegriglia(x, y, direzione, n, lettere_percorso, 0, conteggi, 0);
    if (tema_presente())
        tieni_tema(x, y, direzione, n, conteggi);
    unsigned int inizio = static_cast<unsigned int>(rand()) % numeroparole;
    long w = ricerca_lineare || !indice_pronto()
                 ? cerca_parola(inizio, lettere_percorso, conteggi, n, livello)
                 : indice_cerca(inizio, lettere_percorso, conteggi, n, livello);
    if (w < 0)
        return 0;
    assert(!parolausata[w]);  // the index's free bits are in step with the flags
    segna_usata(static_cast<unsigned int>(w));
    cancella_parole(x, y, direzione, n, livello);
    preleva(candidata, n, static_cast<unsigned int>(w));
    basegriglia(x, y, direzione, n, candidata, static_cast<int>(w), nullptr, 1);
    return 1;
}

void togli_parola(int w)
{
    int x, y, d, n;
    // A word listed along one known path is only in the cells of that path.
    if (!ricerca_lineare && indice_percorso(w, &x, &y, &d, &n)) {
        for (int i = 0; i < n; i++, avanza(&x, &y, d))
            if (x >= 1 && x <= dimensione && y >= 1 && y <= dimensione)
                togli_dalla_casella(w, x, y);
    } else {
        for (x = 1; x <= dimensione; x++)
            for (y = 1; y <= dimensione; y++)
                togli_dalla_casella(w, x, y);
    }
    indice_tolta(w);
    segna_libera(static_cast<unsigned int>(w));
}

void cancella_parole(int x, int y, int direzione, int lungo, int livello)
{
    int n = static_cast<unsigned char>(lungo);
    for (int i = 0; i < n; i++, avanza(&x, &y, direzione)) {
        int conto = griglia_numero[x][y];
        if (conto != 0 && conto <= livello && !(tema_presente() && casella_del_tema(x, y)))
            while (griglia_numero[x][y] > 0)
                togli_parola(griglia_parole[x][y][0]);
    }
}

void azzera_ricerca()
{
    ricerca_lineare = 0;
}

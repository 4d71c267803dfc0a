// The word placement search and word removal.
#include "dorvelta/ricerca/ricerca.h"
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include "dorvelta/ricerca/confronto.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/regole/vincoli.h"
#include "platform/casuale.h"

int ricerca_lineare = 0;

int prepara_ricerca()
{
    // Without an index the search scans the table: slower, same words. Its
    // letter bitsets may come from the cache.
    libera_indice();
    if (costruisci_indice() && tabelle_da_cache())
        indice_dalla_cache();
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

// Each cell's directions per length, kept while the blocked cells stay as
// they were when they were worked out (placements never change them).
static unsigned char adatte_della_casella[LATO_GRIGLIA][LATO_GRIGLIA][RUN_MASSIMA + 2];
static unsigned long adatte_quando[LATO_GRIGLIA][LATO_GRIGLIA];  // griglia_blocchi + 1 then; 0 never

static const unsigned char* direzioni_della_casella(int x, int y)
{
    unsigned char* adatte = adatte_della_casella[x][y];
    if (adatte_quando[x][y] != griglia_blocchi + 1) {
        direzioni_per_lunghezza(x, y, adatte);
        adatte_quando[x][y] = griglia_blocchi + 1;
    }
    return adatte;
}

// Turns the eight direction bits so that bit 0 is direction d0.
static unsigned int gira(unsigned int a, int d0)
{
    return ((a >> d0) | (a << (8 - d0))) & 0xFF;
}

// The directions allowed, turned by gira.
static unsigned int permesse_da(int d0)
{
    return gira(direzioni_permesse, d0);
}

// The plain transcription's try: the directions from d0 on, in turn, among
// those `permesse` allows (bit j for direction d0 + j), each path tested cell
// by cell, for a word of n letters at the level.
static int prova_direzioni(int x, int y, unsigned int n, int d0, int livello, unsigned int permesse)
{
    for (int j = 0; j < 8; j++) {
        int d = (d0 + j) % 8;
        if ((permesse >> j & 1) && controlla_caselle_bloccate(x, y, d, static_cast<int>(n)) &&
            scrivi_parola_dorvelta(x, y, d, static_cast<unsigned char>(n), livello))
            return 1;
    }
    return 0;
}

// With restricted lengths or directions, or theme words, a cell may also be
// covered by a word that starts before it: some cells could start no word.
static int copre_da_prima()
{
    return vincoli_dati || tema_presente();
}


// 1 when no cell of the n from (x, y) in direction d is blocked: from the
// free runs when they are kept, else cell by cell as the plain scan does.
static bool percorso_libero(int x, int y, int d, unsigned int n)
{
    if (!ricerca_lineare && n <= static_cast<unsigned int>(RUN_MASSIMA))
        return direzioni_della_casella(x, y)[n] >> d & 1;
    return controlla_caselle_bloccate(x, y, d, static_cast<int>(n));
}

// Tries the paths of n cells in direction d that pass through (x, y) after
// their first cell.
static int copri_casella(int x, int y, int d, unsigned int n, int livello)
{
    for (int o = 1; o < static_cast<int>(n); o++) {
        int sx = x - o * passo_x[d], sy = y - o * passo_y[d];
        if (sx < 1 || sx > dimensione || sy < 1 || sy > dimensione)
            break;
        if (percorso_libero(sx, sy, d, n) &&
            scrivi_parola_dorvelta(sx, sy, d, static_cast<unsigned char>(n), livello))
            return 1;
    }
    return 0;
}

static int scrivi_con_indice(int x, int y, int direzione, unsigned char n, int livello);

// With the index and no theme the index reads a path where it lies in the grid.
static bool cerca_in_griglia()
{
    return !ricerca_lineare && indice_pronto() && !tema_presente();
}

// The first direction from d0 on that takes a word of n letters, among the
// bits of `adatte` (bit j for direction d0 + j): those whose free run is long
// enough (placements change letters but never which cells are blocked).
static int prova_adatte(int x, int y, unsigned int adatte, unsigned int n, int d0, int livello,
                        bool con_indice)
{
    for (unsigned int a = adatte; a; a &= a - 1) {
        int d = static_cast<int>((static_cast<unsigned int>(d0) + __builtin_ctz(a)) % 8);
        if (con_indice ? scrivi_con_indice(x, y, d, static_cast<unsigned char>(n), livello)
                       : scrivi_parola_dorvelta(x, y, d, static_cast<unsigned char>(n), livello))
            return 1;
    }
    return 0;
}

int inserisci_parola(int x, int y)
{
    const unsigned char* adatte = ricerca_lineare ? nullptr : direzioni_della_casella(x, y);
    unsigned int minimo = LUNGHEZZA_MINIMA, massimo = maxlung;
    if (vincoli_dati) {
        minimo = static_cast<unsigned int>(lunghezza_minima);
        massimo = std::min(maxlung, static_cast<unsigned int>(massima_per_lato(dimensione)));
    }
    if (massimo < minimo)
        return 0;
    const unsigned int lunghezze = massimo - minimo + 1;
    const bool da_prima = copre_da_prima();
    const bool con_indice = cerca_in_griglia();
    for (int livello = 0; livello <= LIVELLO_MASSIMO; livello++) {
        unsigned int base = static_cast<unsigned int>(casuale()) % lunghezze + minimo;
        for (unsigned int k = 0; k < lunghezze; k++) {
            unsigned int n = base + k;
            if (n > massimo)
                n -= lunghezze;
            int d0 = static_cast<int>(static_cast<unsigned int>(casuale()) % 8);
            if (adatte) {
                unsigned int a = n <= static_cast<unsigned int>(RUN_MASSIMA) ? adatte[n] : 0;
                if (prova_adatte(x, y, gira(a & direzioni_permesse, d0), n, d0, livello, con_indice))
                    return 1;
            } else if (prova_direzioni(x, y, n, d0, livello, permesse_da(d0))) {
                return 1;
            }
            if (!da_prima)
                continue;
            for (unsigned int a = permesse_da(d0); a; a &= a - 1)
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

// The word for the path, or -1: the plain scan, or the index with the path's
// letters and counts as read (kept ones adjusted for the theme).
static long parola_per_il_percorso(int x, int y, int direzione, unsigned char n, int livello)
{
    char lettere_percorso[256];
    unsigned char conteggi[256];
    basegriglia(x, y, direzione, n, lettere_percorso, 0, conteggi, 0);
    if (tema_presente())
        tieni_tema(x, y, direzione, n, conteggi);
    unsigned int inizio = static_cast<unsigned int>(casuale()) % numeroparole;
    return ricerca_lineare || !indice_pronto()
               ? cerca_parola(inizio, lettere_percorso, conteggi, n, livello)
               : indice_cerca(inizio, lettere_percorso, conteggi, n, livello);
}

// The cells' step along a direction, in the grid's arrays; a code outside 0..7 makes none.
static long passo_in_griglia(int direzione)
{
    if (direzione < 0 || direzione > 7)
        return 0;
    return passo_x[direzione] * LATO_GRIGLIA + passo_y[direzione];
}

// Lays word w along the path, taking out the words it overwrites.
static void posa(long w, int x, int y, int direzione, unsigned char n, int livello)
{
    char candidata[256];
    assert(!parolausata[w]);  // the index's free bits are in step with the flags
    segna_usata(static_cast<unsigned int>(w));
    cancella_parole(x, y, direzione, n, livello);
    preleva(candidata, n, static_cast<unsigned int>(w));
    basegriglia(x, y, direzione, n, candidata, static_cast<int>(w), nullptr, 1);
}

// With the index and no theme: the index reads the path where it lies. The
// draw comes first, as it does after the path is read: that changes nothing.
static int scrivi_con_indice(int x, int y, int direzione, unsigned char n, int livello)
{
    unsigned int inizio = static_cast<unsigned int>(casuale()) % numeroparole;
    long w = indice_cerca_in_griglia(inizio, &griglia[x][y], &griglia_numero[x][y],
                                     passo_in_griglia(direzione), n, livello);
    if (w < 0)
        return 0;
    posa(w, x, y, direzione, n, livello);
    return 1;
}

int scrivi_parola_dorvelta(int x, int y, int direzione, unsigned char n, int livello)
{
    if (cerca_in_griglia())
        return scrivi_con_indice(x, y, direzione, n, livello);
    long w = parola_per_il_percorso(x, y, direzione, n, livello);
    if (w < 0)
        return 0;
    posa(w, x, y, direzione, n, livello);
    return 1;
}

void togli_parola(int w)
{
    int x, y, d, n;
    // A word listed along one known path is only in the cells of that path.
    if (!ricerca_lineare && indice_percorso(w, &x, &y, &d, &n)) {
        int dx, dy;
        passi_di(d, &dx, &dy);
        for (int i = 0; i < n; i++, x += dx, y += dy)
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
    int n = static_cast<unsigned char>(lungo), dx, dy;
    passi_di(direzione, &dx, &dy);
    for (int i = 0; i < n; i++, x += dx, y += dy) {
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

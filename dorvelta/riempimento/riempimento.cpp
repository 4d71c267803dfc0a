// The fill built for puzzles: the most constrained cell first, the longest word
// that fits it, every word read once, holes mended by clearing their surroundings.
#include "dorvelta/riempimento/riempimento.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "dorvelta/regole/rifinitura.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/regole/vincoli.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/vocabolario/lettere.h"
#include "platform/casuale.h"

const int CANDIDATE_PER_TRATTO = 6;      // words tried on one path before the next path
const int RIPARAZIONI_PER_CASELLA = 3;   // mendings of the whole square, per cell, before giving up
const int PROVE_DI_MIGLIORIA = 3;        // tries per cell at doing better around a short word once the square is full
const int PROVE_PER_CELLE = 480000;      // and as many as this over the cells, which a smaller square has time for
const int RAGGIO = 1;                    // a try at doing better clears the words this near a short word
const size_t VIE_LUNGHE_PROVATE = 40;    // best paths tried for each long word laid first
const int MEDIA_CERCATA = 7;             // the shortest of the words laid first, where they fill most cells
const uint32_t SCOSSA_LUNGHE = 16 * 4;   // long paths up to 4 units of weight apart are tried in mixed order
// Lengths with fewer words than this are not laid first: the same few would come back in puzzle after puzzle.
const unsigned int PAROLE_PER_LUNGHEZZA_PRIMA = 60;
const int RIEMPIMENTI = 10;              // whole fills made, the best of which is then improved
const int CORSA_STRETTA = 6;             // a cell whose longest path is shorter is covered before the long words
const int POCHE_VIE = 4;                 // so is a cell with no more paths than this, before any other
const int PESO_CORTISSIMA = 6;           // letters a word of the shortest length counts against the square
const int CORTA_DA_PREVEDERE = 6;        // the shortest length from which only long words are allowed
const long VIE_VIVE_CONTATE = 12;        // paths that words still fit counted for a cell, with long words only

// A word in the grid: its number, its path, and its letters as the solver reads them.
struct stesa {
    unsigned int w;
    int x, y, d, n;
    std::vector<uint32_t> lettere;
    uint32_t impronta;  // one bit for each letter it holds (the code point mod 32)
};

static uint32_t impronta_di(const std::vector<uint32_t>& lettere)
{
    uint32_t m = 0;
    for (uint32_t u : lettere)
        m |= 1u << (u & 31);
    return m;
}

// A path through the cell being covered.
struct via {
    int x, y, d, n;
};

// The square as the solver sees it, [x][y]: 0 for a cell still empty.
static uint32_t vista[LATO_GRIGLIA][LATO_GRIGLIA];
// For each letter's low five bits, the cells of the view that hold such a
// letter (bit x * LATO_GRIGLIA + y): where a word's reading may start.
const int BLOCCHI_VISTA = (LATO_GRIGLIA * LATO_GRIGLIA + 63) / 64;
static uint64_t celle_con[32][BLOCCHI_VISTA];

// Sets the view's cell (x, y) to u (0 to empty it), keeping celle_con in step.
static void metti_vista(int x, int y, uint32_t u)
{
    const int c = x * LATO_GRIGLIA + y;
    if (vista[x][y] != 0)
        celle_con[vista[x][y] & 31][c / 64] &= ~(1ull << (c % 64));
    vista[x][y] = u;
    if (u != 0)
        celle_con[u & 31][c / 64] |= 1ull << (c % 64);
}

static std::vector<stesa> posate;

// The book's share of the words (see dividi_parole); giochi_libro 0 when there is no book.
static unsigned int seme_libro = 0;
static long giochi_libro = 0, numero_libro = 0;
static std::vector<uint32_t> primo_gioco;  // the puzzle each word falls to first, for the table below
static const uint64_t* divisa = nullptr;   // the word table primo_gioco was made for
static unsigned int divise = 0;

void dividi_parole(unsigned int seme, long giochi, long numero)
{
    if (seme != seme_libro || giochi != giochi_libro)
        divisa = nullptr;
    seme_libro = seme;
    giochi_libro = giochi;
    numero_libro = numero;
}

// The puzzle word w falls to first: a hash of the book's seed and the word's
// letters as the solver reads them (the same word on the page, the same
// puzzle, whichever entry of the dictionary holds it).
static uint32_t primo_di(unsigned int w)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ seme_libro;
    for (uint32_t u : lettere_lette(w)) {
        h = (h ^ u) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    return static_cast<uint32_t>(h % static_cast<uint64_t>(giochi_libro));
}

// 1 when word w is in this puzzle's share of the book.
static bool nella_quota(unsigned int w)
{
    if (giochi_libro <= 1)
        return true;
    if (divisa != parola || divise != numeroparole) {
        primo_gioco.resize(numeroparole);
        for (unsigned int v = 0; v < numeroparole; v++)
            primo_gioco[v] = lunghezza[v] > 0 ? primo_di(v) : 0;
        divisa = parola;
        divise = numeroparole;
    }
    const long volte = giochi_libro / 10 > 1 ? giochi_libro / 10 : 1;  // the puzzles a word may be in
    return (numero_libro - static_cast<long>(primo_gioco[w]) + giochi_libro) % giochi_libro < volte;
}
static int vie_per_casella[LATO_GRIGLIA][LATO_GRIGLIA];  // paths through each free cell, for the attempt
static unsigned int parole_di_lunghezza[LETTERE_MASSIME + 1];  // words of each length the table may place

static int corta()
{
    return lunghezza_minima;
}

// 1 when the setter allows only long words (--minima 6 or more): then the
// fill looks ahead for cells no word could cover any more, and mends less
// before starting afresh.
static bool solo_lunghe()
{
    return corta() >= CORTA_DA_PREVEDERE;
}

static int lunga()
{
    int n = massima_per_lato(dimensione);
    return n < static_cast<int>(maxlung) ? n : static_cast<int>(maxlung);
}

static bool permessa(int d)
{
    return direzioni_permesse >> d & 1;
}

// Free cells from (x, y) on, in direction d, (x, y) not counted.
static int corsa(int x, int y, int d)
{
    int n = 0;
    for (x += passo_x[d], y += passo_y[d]; griglia[x][y] != BLOCCATA; x += passo_x[d], y += passo_y[d])
        n++;
    return n;
}

// Calls `basta` on every path of an allowed length and direction through the
// free cell (x, y), always in the same order, until it returns true; 1 when it did.
template <typename Prova>
static bool qualche_tratto(int x, int y, Prova basta)
{
    for (int d = 0; d < 8; d++) {
        if (!permessa(d))
            continue;
        int prima = corsa(x, y, (d + 4) % 8), dopo = corsa(x, y, d);
        for (int n = corta(); n <= lunga() && n <= prima + dopo + 1; n++)
            for (int k = 0; k < n; k++)
                if (k <= prima && n - 1 - k <= dopo && basta(via{x - passo_x[d] * k, y - passo_y[d] * k, d, n}))
                    return true;
    }
    return false;
}

// Every path of an allowed length and direction through the free cell (x, y).
static std::vector<via> tratti_per(int x, int y)
{
    std::vector<via> tratti;
    qualche_tratto(x, y, [&](const via& t) {
        tratti.push_back(t);
        return false;
    });
    return tratti;
}

// The longest path of free cells through the free cell (x, y), in the directions allowed.
static int corsa_piu_lunga(int x, int y)
{
    int piu = 0;
    for (int d = 0; d < 8; d++)
        if (permessa(d)) {
            int n = corsa(x, y, d) + corsa(x, y, (d + 4) % 8) + 1;
            piu = n > piu ? n : piu;
        }
    return piu;
}

int caselle_coperibili()
{
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            if (griglia[x][y] != BLOCCATA && !qualche_tratto(x, y, [](const via&) { return true; }))
                return 0;
    return 1;
}

// 1 when `lettere` reads from (x, y) in direction d in the view.
static bool si_legge(const std::vector<uint32_t>& lettere, int x, int y, int d)
{
    for (uint32_t u : lettere) {
        if (x < 1 || y < 1 || x > dimensione || y > dimensione || vista[x][y] != u)
            return false;
        x += passo_x[d];
        y += passo_y[d];
    }
    return true;
}

static bool palindroma(const std::vector<uint32_t>& l)
{
    return std::equal(l.begin(), l.begin() + static_cast<long>(l.size() / 2), l.rbegin());
}

// The places `lettere` reads at in the view, counting up to two; a palindrome
// read both ways over the same cells is one place.
static int letture(const std::vector<uint32_t>& lettere)
{
    int volte = 0;
    const uint64_t* celle = celle_con[lettere[0] & 31];
    for (int b = 0; b < BLOCCHI_VISTA && volte < 4; b++)
        for (uint64_t m = celle[b]; m && volte < 4; m &= m - 1) {
            int c = b * 64 + __builtin_ctzll(m), x = c / LATO_GRIGLIA, y = c % LATO_GRIGLIA;
            if (vista[x][y] != lettere[0])
                continue;
            for (int d = 0; d < 8 && volte < 4; d++)
                volte += vista[x + passo_x[d]][y + passo_y[d]] == lettere[1] && si_legge(lettere, x, y, d);
        }
    return palindroma(lettere) ? volte / 2 : volte;
}

// 1 when the word p reads somewhere through the cell (cx, cy) other than at its own place.
static bool letta_altrove(const stesa& p, int cx, int cy)
{
    if (!(p.impronta >> (vista[cx][cy] & 31) & 1))
        return false;
    int fine_x = p.x + passo_x[p.d] * (p.n - 1), fine_y = p.y + passo_y[p.d] * (p.n - 1);
    for (int i = 0; i < p.n; i++) {
        if (p.lettere[i] != vista[cx][cy])
            continue;
        const size_t k = static_cast<size_t>(i);
        const uint32_t dopo = i + 1 < p.n ? p.lettere[k + 1] : 0, prima = i > 0 ? p.lettere[k - 1] : 0;
        for (int d = 0; d < 8; d++) {
            // The letters either side of the cell rule out most directions at once.
            if ((dopo && vista[cx + passo_x[d]][cy + passo_y[d]] != dopo) ||
                (prima && vista[cx - passo_x[d]][cy - passo_y[d]] != prima))
                continue;
            int x = cx - passo_x[d] * i, y = cy - passo_y[d] * i;
            bool sua = (x == p.x && y == p.y && d == p.d) ||
                       (x == fine_x && y == fine_y && d == (p.d + 4) % 8);
            if (!sua && si_legge(p.lettere, x, y, d))
                return true;
        }
    }
    return false;
}

// 1 when the path t covers every cell of the word p.
static bool contiene(const via& t, const stesa& p)
{
    // Only a shorter word on the same line can lie inside.
    if (p.n > t.n || (p.d % 4) != (t.d % 4) ||
        (p.x - t.x) * passo_y[t.d] != (p.y - t.y) * passo_x[t.d])
        return false;
    int fine_x = p.x + passo_x[p.d] * (p.n - 1), fine_y = p.y + passo_y[p.d] * (p.n - 1);
    bool inizio = false, fine = false;
    for (int i = 0, x = t.x, y = t.y; i < t.n; i++, x += passo_x[t.d], y += passo_y[t.d]) {
        inizio = inizio || (x == p.x && y == p.y);
        fine = fine || (x == fine_x && y == fine_y);
    }
    return inizio && fine;
}

// Writes the word's letters into the view's empty cells of path t; the cells written go to *nuove.
static void scrivi_vista(const via& t, const std::vector<uint32_t>& l, std::vector<int>* nuove)
{
    for (int i = 0, x = t.x, y = t.y; i < t.n; i++, x += passo_x[t.d], y += passo_y[t.d])
        if (vista[x][y] == 0) {
            metti_vista(x, y, l[static_cast<size_t>(i)]);
            nuove->push_back(x * LATO_GRIGLIA + y);
        }
}

static void cancella_vista(const std::vector<int>& celle)
{
    for (int c : celle)
        metti_vista(c / LATO_GRIGLIA, c % LATO_GRIGLIA, 0);
}

// 1 when a word of the letters l may lie along t: it lies over no other word whole, it reads
// there only, and no word laid reads anew across the cells it fills.
static bool ammessa(const via& t, const std::vector<uint32_t>& l)
{
    for (const stesa& p : posate)
        if (contiene(t, p))
            return false;
    std::vector<int> nuove;
    scrivi_vista(t, l, &nuove);
    bool buona = letture(l) == 1;
    for (size_t k = 0; buona && k < posate.size(); k++)
        for (int c : nuove)
            if (letta_altrove(posate[k], c / LATO_GRIGLIA, c % LATO_GRIGLIA)) {
                buona = false;
                break;
            }
    cancella_vista(nuove);
    return buona;
}

static void posa(unsigned int w, const via& t, const std::vector<uint32_t>& l)
{
    std::vector<int> nuove;
    scrivi_vista(t, l, &nuove);
    char lettere[LETTERE_MASSIME + 1];
    preleva(lettere, t.n, w);
    segna_usata(w);
    basegriglia(t.x, t.y, t.d, t.n, lettere, static_cast<int>(w), nullptr, 1);
    posate.push_back({w, t.x, t.y, t.d, t.n, l, impronta_di(l)});
}

// The first free word of n letters from `inizio` on, in cyclic order and in
// the book's share, that agrees with the path's letters; -1 when none.
static long candidata(unsigned int inizio, const via& t)
{
    // Room for as long a path as basegriglia can read (its length is a byte).
    char lettere[256];
    unsigned char conteggi[256];
    basegriglia(t.x, t.y, t.d, t.n, lettere, 0, conteggi, 0);
    long prima = -1;
    for (;;) {
        long w = indice_pronto() ? indice_cerca(inizio, lettere, conteggi, t.n, 0)
                                 : cerca_parola(inizio, lettere, conteggi, t.n, 0);
        if (w < 0 || w == prima || nella_quota(static_cast<unsigned int>(w)))
            return w == prima ? -1 : w;
        prima = prima < 0 ? w : prima;
        inizio = static_cast<unsigned int>(w) + 1 < numeroparole ? static_cast<unsigned int>(w) + 1 : 0;
    }
}

static long vie_vive(int x, int y, long fino);
static void togli(size_t k);

// With long words only: 1 when an empty cell in line with the word just laid
// on t, near enough for one of its paths to cross it, has no path left that
// a free word fits: a hole no later word could cover.
static bool lascia_buchi(const via& t)
{
    if (!solo_lunghe())
        return false;
    static unsigned long vista_quando[LATO_GRIGLIA][LATO_GRIGLIA];  // the check that last looked at a cell
    static unsigned long controllo = 0;
    controllo++;
    for (int i = 0, x = t.x, y = t.y; i < t.n; i++, x += passo_x[t.d], y += passo_y[t.d])
        for (int d = 0; d < 8; d++)
            for (int k = 1, vx = x + passo_x[d], vy = y + passo_y[d]; k < corta() && griglia[vx][vy] != BLOCCATA;
                 k++, vx += passo_x[d], vy += passo_y[d]) {
                if (griglia[vx][vy] != 0 || vista_quando[vx][vy] == controllo)
                    continue;
                vista_quando[vx][vy] = controllo;
                if (vie_vive(vx, vy, 1) == 0)
                    return true;
            }
    return false;
}

// Tries a few words along t, from a random one on; 1 when one was laid.
static int prova_tratto(const via& t)
{
    unsigned int inizio = static_cast<unsigned int>(casuale()) % numeroparole;
    long prima = -1;
    for (int k = 0; k < CANDIDATE_PER_TRATTO; k++) {
        long w = candidata(inizio, t);
        if (w < 0 || w == prima)
            return 0;
        if (prima < 0)
            prima = w;
        std::vector<uint32_t> l = lettere_lette(static_cast<unsigned int>(w));
        if (ammessa(t, l)) {
            posa(static_cast<unsigned int>(w), t, l);
            if (!lascia_buchi(t))
                return 1;
            togli(posate.size() - 1);
        }
        inizio = static_cast<unsigned int>(w) + 1 < numeroparole ? static_cast<unsigned int>(w) + 1 : 0;
    }
    return 0;
}

// Empty cells a path would fill: the more, the better it serves the square.
static int vuote_in(const via& t)
{
    int n = 0;
    for (int i = 0, x = t.x, y = t.y; i < t.n; i++, x += passo_x[t.d], y += passo_y[t.d])
        n += griglia[x][y] == 0;
    return n;
}

// The paths in the order to try them: the heaviest first, ties in an order
// drawn once for the call (a mix of each path's place with a random salt);
// `scossa` from 1 to 16 lets that order also mix paths up to that many
// sixteenths of a unit of weight apart.
static std::vector<size_t> in_ordine(const std::vector<via>& vie, const std::vector<int>& peso, uint32_t scossa)
{
    const uint32_t sale = static_cast<uint32_t>(casuale());
    std::vector<uint64_t> chiave(vie.size());
    for (size_t i = 0; i < vie.size(); i++) {
        uint32_t h = (static_cast<uint32_t>(vie[i].x * 31 + vie[i].y) * 8u + static_cast<uint32_t>(vie[i].d)) * 32u +
                     static_cast<uint32_t>(vie[i].n);
        h = (h ^ sale) * 2654435761u;
        h ^= h >> 15;
        chiave[i] = static_cast<uint64_t>(static_cast<uint32_t>(peso[i]) * 16u + h % scossa) << 32 | h;
    }
    std::vector<size_t> ordine(vie.size());
    for (size_t i = 0; i < ordine.size(); i++)
        ordine[i] = i;
    std::sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return chiave[a] > chiave[b]; });
    return ordine;
}

// Covers the empty cell (x, y) with the longest word that fits; 1 when laid.
static int copri(int x, int y, int minima)
{
    std::vector<via> tratti = tratti_per(x, y);
    std::vector<int> peso(tratti.size());
    for (size_t i = 0; i < tratti.size(); i++)
        peso[i] = (tratti[i].n > corta() ? 1000 : 0) + vuote_in(tratti[i]) * 4 + tratti[i].n;
    for (size_t i : in_ordine(tratti, peso, 1))
        if (tratti[i].n >= minima && prova_tratto(tratti[i]))
            return 1;
    return 0;
}

// Empty cells from (x, y) on, in direction d, (x, y) not counted.
static int vuote_in_fila(int x, int y, int d)
{
    int n = 0;
    for (x += passo_x[d], y += passo_y[d]; griglia[x][y] == 0; x += passo_x[d], y += passo_y[d])
        n++;
    return n;
}

// How free the empty cell (x, y) still is: the empty cells in line with it in
// the directions allowed, then the paths through it. The fewer, the sooner it
// must be covered, while some word can still come through it. With long
// words only, the paths that words still fit, counted up to `fino` at most:
// a cell with more than the least freedom found so far need not be counted out.
static long liberta(int x, int y, long fino)
{
    if (solo_lunghe())
        return vie_vive(x, y, fino);
    long vuote = 0;
    for (int d = 0; d < 8; d++)
        if (permessa(d) || permessa((d + 4) % 8))
            vuote += vuote_in_fila(x, y, d);
    // A cell with a very few paths through it comes first whatever else.
    if (vie_per_casella[x][y] <= POCHE_VIE)
        return vie_per_casella[x][y];
    return POCHE_VIE + 1 + vuote * 4096 + vie_per_casella[x][y];
}

// The paths through the empty cell (x, y) that some free word still fits,
// counted up to VIE_VIVE_CONTATE or `fino`, whichever is fewer.
static long vie_vive(int x, int y, long fino)
{
    const long tetto = fino < VIE_VIVE_CONTATE ? fino : VIE_VIVE_CONTATE;
    long vive = 0;
    qualche_tratto(x, y, [&](const via& t) { return candidata(0, t) >= 0 && ++vive >= tetto; });
    return vive;
}

// The empty cell least free, ties drawn at random; 0 when none is empty.
static int piu_stretta(int* cx, int* cy)
{
    long meno = -1;
    int pari = 0;
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++) {
            if (griglia[x][y] != 0)
                continue;
            long n = liberta(x, y, meno >= 0 ? meno + 1 : VIE_VIVE_CONTATE);
            if (meno >= 0 && n > meno)
                continue;
            pari = meno == n ? pari + 1 : 1;
            meno = n;
            if (casuale() % pari == 0) {
                *cx = x;
                *cy = y;
            }
        }
    return meno >= 0;
}

// Takes word p out of the grid and the view: cells left with no word are empty again.
static void togli(size_t k)
{
    const stesa p = posate[k];
    posate.erase(posate.begin() + static_cast<long>(k));
    togli_parola(static_cast<int>(p.w));
    for (int i = 0, x = p.x, y = p.y; i < p.n; i++, x += passo_x[p.d], y += passo_y[p.d])
        if (griglia[x][y] == 0)
            metti_vista(x, y, 0);
}

// 1 when `vale` holds for some cell of the path from (x, y) in direction d, n cells long.
template <typename Prova>
static bool qualche_cella(int x, int y, int d, int n, Prova vale)
{
    for (int i = 0; i < n; i++, x += passo_x[d], y += passo_y[d])
        if (vale(x, y))
            return true;
    return false;
}

// Takes out the words laid (kept ones apart) that `tocca` picks, last laid
// first; each goes to *tolte when given. Returns how many.
template <typename Prova>
static int togli_dove(Prova tocca, std::vector<stesa>* tolte = nullptr)
{
    int quante = 0;
    for (size_t k = posate.size(); k-- > 0;) {
        if (parola_tenuta(posate[k].w) || !tocca(posate[k]))
            continue;
        if (tolte)
            tolte->push_back(posate[k]);
        togli(k);
        quante++;
    }
    return quante;
}

// Clears the words (theme words apart) that cover a cell within `raggio` of
// (x, y), so that the cell can be covered afresh; 0 when there was none.
static int sgombra(int x, int y, int raggio)
{
    return togli_dove([&](const stesa& p) {
        return qualche_cella(p.x, p.y, p.d, p.n,
                             [&](int px, int py) { return abs(px - x) <= raggio && abs(py - y) <= raggio; });
    });
}

// How many words of each length the table has, counted once for the table.
static void conta_lunghezze()
{
    static const uint64_t* contata = nullptr;
    static unsigned int quante = 0;
    if (contata == parola && quante == numeroparole)
        return;
    contata = parola;
    quante = numeroparole;
    std::fill(parole_di_lunghezza, parole_di_lunghezza + LETTERE_MASSIME + 1, 0u);
    for (unsigned int w = 0; w < numeroparole; w++)
        if (lunghezza[w] > 0)
            parole_di_lunghezza[lunghezza[w]]++;
}

// Clears the words (theme words apart) across one path through the empty
// cell (x, y), drawn among those of `minima` letters or more, so that a word
// may lie there; 0 when none was cleared.
static int sgombra_via(int x, int y, int minima)
{
    std::vector<via> tratti;
    for (const via& t : tratti_per(x, y))
        if (t.n >= minima && vuote_in(t) < t.n)
            tratti.push_back(t);
    if (tratti.empty())
        return 0;
    const via t = tratti[static_cast<size_t>(casuale()) % tratti.size()];
    return togli_dove([&](const stesa& p) {
        return qualche_cella(p.x, p.y, p.d, p.n, [&](int px, int py) {
            return qualche_cella(t.x, t.y, t.d, t.n, [&](int tx, int ty) { return px == tx && py == ty; });
        });
    });
}

// Clears around the hole (x, y), the `volta`-th met: across one of its paths
// or around it, by turns, the other way when one finds nothing; 0 when
// neither does.
static int sgombra_qualcosa(int x, int y, int minima, int volta)
{
    if (volta % 2)
        return sgombra_via(x, y, minima) || sgombra(x, y, 1);
    return sgombra(x, y, 1) || sgombra_via(x, y, minima);
}

// The square as the solver sees it, and the words already laid (the theme's).
static void leggi_griglia()
{
    conta_lunghezze();
    quadro q = quadro_del_solutore();
    for (int x = 0; x < LATO_GRIGLIA; x++)
        for (int y = 0; y < LATO_GRIGLIA; y++)
            vista[x][y] = 0;
    std::fill(&celle_con[0][0], &celle_con[0][0] + 32 * BLOCCHI_VISTA, 0ull);
    for (int y = 1; y <= dimensione; y++)
        for (int x = 1; x <= dimensione; x++)
            metti_vista(x, y, q.celle[static_cast<size_t>((y - 1) * dimensione + (x - 1))]);
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            vie_per_casella[x][y] = griglia[x][y] == BLOCCATA ? 0 : static_cast<int>(tratti_per(x, y).size());
    posate.clear();
    for (const cammino_posato& c : cammini_delle_parole())
        if (c.via.direzione >= 0) {
            std::vector<uint32_t> l = lettere_lette(c.parola);
            posate.push_back({c.parola, c.via.x, c.via.y, c.via.direzione, lunghezza[c.parola], l,
                              impronta_di(l)});
        }
}

// Covers every empty cell, most constrained first, with words of `minima`
// letters or more; `riparazioni` holes may be mended on the way by clearing
// their surroundings. 1 when the square is full.
static int copri_tutte(int minima, int riparazioni, int (*interrompi)())
{
    int fatte = 0, x = 0, y = 0;
    while (piu_stretta(&x, &y)) {
        if (interrompi && interrompi())
            return 0;
        if (copri(x, y, minima))
            continue;
        // A hole: its surroundings go, or the words across one path through it.
        if (++fatte > riparazioni || !sgombra_qualcosa(x, y, minima, fatte))
            return 0;
        // Covered at once, before the cells around take the room again.
        copri(x, y, minima);
    }
    return 1;
}

// What the square is worth to a solver: its letters per word, the short words
// counted against it.
static double valore()
{
    long lettere = 0, corte = 0;
    for (const stesa& p : posate) {
        lettere += p.n;
        corte += p.n <= corta() ? PESO_CORTISSIMA : p.n <= corta() + 1;
    }
    return posate.empty() ? 0 : (static_cast<double>(lettere) - corte) / static_cast<double>(posate.size());
}

// A word to clear around: mostly one of the shortest laid, else a short one,
// else any; -1 when only theme words lie.
static long vittima()
{
    std::vector<size_t> gruppi[3];
    for (size_t k = 0; k < posate.size(); k++)
        if (!parola_tenuta(posate[k].w))
            gruppi[posate[k].n <= corta() ? 0 : posate[k].n <= corta() + 1 ? 1 : 2].push_back(k);
    int g = 0;
    while (g < 2 && (gruppi[g].empty() || casuale() % 4 == 0))
        g++;
    if (gruppi[g].empty())
        return -1;
    return static_cast<long>(gruppi[g][static_cast<size_t>(casuale()) % gruppi[g].size()]);
}

// Takes out the words (theme words apart) with a cell within one step of word
// k's cells, k included; they go to *tolte.
static void sgombra_intorno(size_t k, std::vector<stesa>* tolte)
{
    const stesa v = posate[k];
    togli_dove(
        [&](const stesa& p) {
            return qualche_cella(p.x, p.y, p.d, p.n, [&](int px, int py) {
                return qualche_cella(v.x, v.y, v.d, v.n, [&](int vx, int vy) {
                    return abs(px - vx) <= RAGGIO && abs(py - vy) <= RAGGIO;
                });
            });
        },
        tolte);
}

// Takes out every word laid but the first `base` (the theme's, the preferred ones).
static void svuota(size_t base)
{
    while (posate.size() > base)
        togli(posate.size() - 1);
}

// Lays the words `parole` again where they were, in place of all but the
// first `base`: the square as it was before a try that did no better, or the
// best of the whole fills.
static void rimetti(size_t base, const std::vector<stesa>& parole)
{
    svuota(base);
    for (const stesa& p : parole)
        posa(p.w, {p.x, p.y, p.d, p.n}, p.lettere);
}

// Tries `prove` times to do better around a short word: its surroundings
// cleared and covered afresh, kept when the square is worth no less.
static int migliora(int prove, int (*interrompi)())
{
    for (int i = 0; i < prove; i++) {
        if (interrompi && interrompi())
            return 0;
        long k = vittima();
        if (k < 0)
            break;
        double prima = valore();
        std::vector<stesa> tolte;
        sgombra_intorno(static_cast<size_t>(k), &tolte);
        size_t base = posate.size();
        if (!copri_tutte(corta(), 0, interrompi) || valore() < prima)
            rimetti(base, tolte);
    }
    return 1;
}

// Every path of at least `da` letters in the square, in the lengths and
// directions allowed, that would fill at least half its cells.
static std::vector<via> vie_lunghe(int da)
{
    std::vector<via> vie;
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++) {
            if (griglia[x][y] == BLOCCATA)
                continue;
            for (int d = 0; d < 8; d++) {
                if (!permessa(d))
                    continue;
                int dopo = corsa(x, y, d);
                for (int n = da > corta() ? da : corta(); n <= lunga() && n <= dopo + 1; n++) {
                    via t = {x, y, d, n};
                    if (parole_di_lunghezza[n] < PAROLE_PER_LUNGHEZZA_PRIMA)
                        continue;
                    if (vuote_in(t) * 2 >= n)
                        vie.push_back(t);
                }
            }
        }
    return vie;
}

// Lays long words first, each where it fills most cells, until none of the
// best few paths takes one.
static void posa_lunghe(int (*interrompi)())
{
    int da = lunga() * 2 / 3 > corta() ? lunga() * 2 / 3 : corta();
    const int fino = MEDIA_CERCATA < lunga() ? MEDIA_CERCATA : lunga();
    for (;;) {
        if (interrompi && interrompi())
            return;
        std::vector<via> vie = vie_lunghe(da);
        std::vector<int> peso(vie.size());
        for (size_t i = 0; i < vie.size(); i++)
            peso[i] = vuote_in(vie[i]) * 2 + vie[i].n;
        std::vector<size_t> ordine = in_ordine(vie, peso, SCOSSA_LUNGHE);
        const size_t provate = ordine.size() < VIE_LUNGHE_PROVATE ? ordine.size() : VIE_LUNGHE_PROVATE;
        bool posata = false;
        for (size_t i = 0; i < provate && !posata; i++)
            posata = prova_tratto(vie[ordine[i]]);
        if (!posata && --da < fino)
            return;
    }
}

// Covers first the empty cells with a very few paths through them, while
// those paths are still empty.
static void copri_strette()
{
    std::vector<std::pair<int, int>> strette;  // (longest path, cell) of the cells to cover first
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++) {
            int piu = corsa_piu_lunga(x, y);
            if (griglia[x][y] == 0 && (vie_per_casella[x][y] <= POCHE_VIE || piu < CORSA_STRETTA))
                strette.push_back({piu * 64 + static_cast<int>(casuale() % 64), x * LATO_GRIGLIA + y});
        }
    std::sort(strette.begin(), strette.end());
    for (const auto& c : strette)
        if (griglia[c.second / LATO_GRIGLIA][c.second % LATO_GRIGLIA] == 0)
            copri(c.second / LATO_GRIGLIA, c.second % LATO_GRIGLIA, corta());
}

// How well the letters lie along t, or -1 when they do not fit there: the
// letters shared with the words laid count most, then a draw.
static int dove_sta(const char* lettere, const via& t)
{
    int uguali = 0;
    for (int i = 0, x = t.x, y = t.y; i < t.n; i++, x += passo_x[t.d], y += passo_y[t.d]) {
        if (griglia[x][y] == BLOCCATA || (griglia[x][y] != 0 && griglia[x][y] != static_cast<unsigned char>(lettere[i])))
            return -1;
        uguali += griglia[x][y] != 0;
    }
    return uguali < t.n ? uguali * 64 + casuale() % 64 : -1;
}

// Lays each preferred word, in its file's order, at its best place that
// keeps the rules; one that fits nowhere stays out.
static void posa_preferite()
{
    char lettere[LETTERE_MASSIME + 1];
    for (unsigned int w : parole_preferite) {
        if (parolausata[w] || lunghezza[w] < corta() || lunghezza[w] > lunga() || !nella_quota(w))
            continue;
        preleva(lettere, lunghezza[w], w);
        std::vector<uint32_t> l = lettere_lette(w);
        via migliore = {0, 0, 0, 0};
        int meglio = -1;
        for (int x = 1; x <= dimensione; x++)
            for (int y = 1; y <= dimensione; y++)
                for (int d = 0; d < 8; d++) {
                    via t = {x, y, d, lunghezza[w]};
                    if (!permessa(d) || corsa(x - passo_x[d], y - passo_y[d], d) < t.n)
                        continue;
                    int k = dove_sta(lettere, t);
                    if (k > meglio && ammessa(t, l)) {
                        meglio = k;
                        migliore = t;
                    }
                }
        if (meglio >= 0)
            posa(w, migliore, l);
    }
}

// One whole fill from the square as left by the theme: long words first, then
// the cells left, most constrained first. 1 when the square is full.
static int riempi_una_volta(int (*interrompi)())
{
    copri_strette();
    posa_lunghe(interrompi);
    const int celle = dimensione * dimensione;
    return copri_tutte(corta(), solo_lunghe() ? celle / 4 : RIPARAZIONI_PER_CASELLA * celle, interrompi);
}

int riempi_lungo(int (*interrompi)())
{
    if (numeroparole == 0)
        return 0;
    leggi_griglia();
    posa_preferite();
    const size_t base = posate.size();
    std::vector<stesa> migliore;
    bool pieno = false;  // some fill filled the square
    double meglio = 0;
    for (int k = 0; k < RIEMPIMENTI; k++) {
        svuota(base);
        // A square of short words only is worth less than nothing, and still a square.
        if (riempi_una_volta(interrompi) && (!pieno || valore() > meglio)) {
            pieno = true;
            meglio = valore();
            migliore.assign(posate.begin() + static_cast<long>(base), posate.end());
        }
        if (interrompi && interrompi())
            return 0;
    }
    if (!pieno)
        return 0;
    rimetti(base, migliore);
    // Longer shortest words make each try dearer: the smaller squares' extra
    // tries are for the usual lengths, and with long words only one per cell is enough.
    const int celle = dimensione * dimensione;
    int prove = solo_lunghe() ? celle : PROVE_DI_MIGLIORIA * celle;
    if (corta() == LUNGHEZZA_MINIMA && prove < PROVE_PER_CELLE / celle)
        prove = PROVE_PER_CELLE / celle;
    return migliora(prove, interrompi);
}

// The word index: per-length word lists, letter-position bitsets and free-word bitsets.
#include "dorvelta/ricerca/indice.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include "dorvelta/vocabolario/cache.h"
#include "dorvelta/ricerca/confronto.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/parametri.h"
#include "platform/disparte.h"
#include "platform/fili.h"
#include "platform/memoria.h"

const int LUNGHEZZE = LETTERE_MASSIME + 1;
const uint32_t ASSENTE = 0xFFFFFFFFu;          // no word of the length has the letter there
const uint32_t NON_INDICIZZATA = 0xFFFFFFFEu;  // position left without bitsets; confronta decides

const size_t BLOCCHI_PREDEFINITI = (size_t(64) << 20) / sizeof(uint64_t);
// A bit per word for each letter found at a position: 4 bytes a letter hold
// every position of a dictionary of up to 32 letters. With fewer, the words
// checked one by one for the positions left out cost more than the bitsets
// (ten million lines: the 20x20 search 65 ms instead of 30 with 1 byte, 30
// with 2, 27 with 4, for 440, 550 and 590 MB at the peak).
const unsigned int BYTE_PER_LETTERA_PREDEFINITI = 4;
size_t indice_blocchi_massimi = BLOCCHI_PREDEFINITI;
unsigned int indice_byte_per_lettera = BYTE_PER_LETTERA_PREDEFINITI;

static const unsigned int* elenco = nullptr;  // word numbers by length, in dictionary order within one
static bool elenco_proprio = false;        // true once elenco is a block of ours, to give back
static size_t byte_elenco = 0;             // its block's size, when our own
static unsigned int da_elenco[LUNGHEZZE + 1];  // where each length's words start in elenco
static uint64_t* libere = nullptr;         // one bit per listed word: 1 while it may be free
static size_t da_libere[LUNGHEZZE];        // where each length's free bits start, in blocks
static const uint32_t* posti[LUNGHEZZE];   // per length, position and byte: its bitset in bit_lettere[n]
static const uint64_t* bit_lettere[LUNGHEZZE];  // per length, the letter bitsets, each of its length's blocks
static size_t blocchi_bit[LUNGHEZZE];      // how many blocks bit_lettere[n] holds
static signed char fatta[LUNGHEZZE];       // 1 once built here, 2 once taken from the cache, -1 when memory ran out
static bool nella_cache[LUNGHEZZE];        // lengths the cache file read or written (or being written) holds
// The paths of the words placed since the grid was last reset, by word
// number: an attempt places a few hundred words of the whole dictionary, so
// they are kept in a small open-addressing table (a fresh process touches a
// handful of its pages, where a table as long as the dictionary had one for
// almost every word). An entry of another round is empty, so a reset is one
// increment. Should the table fill up it is off until the next reset, and
// the grid is scanned instead.
struct voce_posata {
    uint32_t w;
    uint32_t cammino;  // packed, as below
    uint32_t giro;     // the round it belongs to
};
const int BIT_POSATE = 12;
const uint32_t POSTI_POSATE = uint32_t(1) << BIT_POSATE;
static voce_posata posate[POSTI_POSATE];
static uint32_t giro_posate = 1;  // 0 is never a round: zeroed entries are empty
static uint32_t quante_posate = 0;
static bool posate_piene = false;
static size_t bilancio = 0;               // blocks the letter bitsets may take, all lengths together
static size_t lettere_totali = 0;         // letters of all listed words
static int pronto = 0;

// A path packed in one word: x, y (5 bits each), direction (3), length (8),
// then the number of paths listing the word (1, or 2 for more than one).
const int VOLTE = 21;

static unsigned int quante(int n)
{
    return da_elenco[n + 1] - da_elenco[n];
}

static size_t blocchi(int n)
{
    return (quante(n) + 63) / 64;
}

// Per length a path can have, and per block of 64 word numbers: how many
// words of that length come before the block, and which of its words have it.
// A position is then found without a search.
const int CONTATE = LATO_MASSIMO_GIOCO + 1;
static uint32_t* prima_del_blocco[CONTATE];
static uint64_t* nel_blocco[CONTATE];
static unsigned long cercate[CONTATE];  // positions looked for by halving, per length

// Once a length's searches by halving have cost about what its table would,
// the table is made: a run that asks for few positions makes none.
static bool conviene_la_tavola(int n)
{
    return ++cercate[n] * 16 >= quante(n) + numeroparole / 64;
}

static unsigned int bit_accesi(uint64_t m)
{
#if defined(__POPCNT__)
    return static_cast<unsigned int>(__builtin_popcountll(m));
#else
    // Counted by halves: the processor's own count is not on every x86-64.
    m = m - ((m >> 1) & 0x5555555555555555ull);
    m = (m & 0x3333333333333333ull) + ((m >> 2) & 0x3333333333333333ull);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<unsigned int>((m * 0x0101010101010101ull) >> 56);
#endif
}

static void libera_blocchi()
{
    for (int n = 0; n < CONTATE; n++) {
        free(prima_del_blocco[n]);
        free(nel_blocco[n]);
        prima_del_blocco[n] = nullptr;
        nel_blocco[n] = nullptr;
        cercate[n] = 0;
    }
}

// Length n's blocks, from its word list; false when memory runs out.
static bool conta_per_blocco(int n)
{
    const size_t blocchi_parole = numeroparole / 64 + 1;
    uint32_t* prima = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * blocchi_parole));
    uint64_t* dentro = static_cast<uint64_t*>(calloc(blocchi_parole, sizeof(uint64_t)));
    if (!prima || !dentro) {
        free(prima);
        free(dentro);
        return false;
    }
    for (unsigned int p = da_elenco[n]; p < da_elenco[n + 1]; p++)
        dentro[elenco[p] / 64] |= uint64_t(1) << (elenco[p] % 64);
    // Before each block, the words of the list numbered below its first.
    size_t b = 0;
    for (unsigned int p = da_elenco[n]; p < da_elenco[n + 1]; p++)
        for (; b <= elenco[p] / 64; b++)
            prima[b] = p - da_elenco[n];
    for (; b < blocchi_parole; b++)
        prima[b] = quante(n);
    prima_del_blocco[n] = prima;
    nel_blocco[n] = dentro;
    return true;
}

void indice_prepara_posizioni(int n)
{
    if (pronto && n > 0 && n < CONTATE && !nel_blocco[n] && quante(n) > 0)
        conta_per_blocco(n);
}

// Position in its length's list of the first word numbered `w` or more.
static inline unsigned int posizione(int n, unsigned int w)
{
    if (n < CONTATE && w < numeroparole && (nel_blocco[n] || (conviene_la_tavola(n) && conta_per_blocco(n))))
        return prima_del_blocco[n][w / 64] + bit_accesi(nel_blocco[n][w / 64] & ((uint64_t(1) << (w % 64)) - 1));
    const unsigned int* primo = elenco + da_elenco[n];
    const unsigned int* b = primo;
    unsigned int resta = quante(n);
    if (resta == 0)
        return 0;
    // Halving without branches on the data: the compiler makes it a conditional move.
    while (resta > 1) {
        unsigned int meta = resta / 2;
        b = b[meta] < w ? b + meta : b;
        resta -= meta;
    }
    return static_cast<unsigned int>(b - primo) + (*b < w);
}

static unsigned int quanti_fili();
static bool conta_a_parti(unsigned int* conta);
static bool elenca_a_parti(unsigned int* e);

// Where each length's words start in elenco, from the lengths.
static void conta_lunghezze()
{
    unsigned int conta[LUNGHEZZE] = {};
    const signed char* const l = lunghezza;
    const unsigned int parole = numeroparole;
    if (!conta_a_parti(conta)) {
#pragma GCC unroll 4
        for (unsigned int w = 0; w < parole; w++)
            conta[static_cast<unsigned char>(l[w])]++;
    }
    da_elenco[0] = 0;
    for (int n = 0; n < LUNGHEZZE; n++)
        da_elenco[n + 1] = da_elenco[n] + conta[n];
}

static int riempi_elenco()
{
    const size_t byte = sizeof(unsigned int) * (numeroparole + 1);
    unsigned int* e = static_cast<unsigned int*>(blocco_nuovo(byte));
    if (!e)
        return 0;
    byte_elenco = byte;
    if (!elenca_a_parti(e)) {
        unsigned int dove[LUNGHEZZE];
        memcpy(dove, da_elenco, sizeof dove);
        const signed char* const l = lunghezza;
        const unsigned int parole = numeroparole;
#pragma GCC unroll 4
        for (unsigned int w = 0; w < parole; w++)
            e[dove[static_cast<unsigned char>(l[w])]++] = w;
    }
    elenco = e;
    elenco_proprio = true;
    return 1;
}

static int alloca_libere()
{
    size_t totale = 0;
    for (int n = 0; n < LUNGHEZZE; n++) {
        da_libere[n] = totale;
        totale += blocchi(n);
    }
    libere = static_cast<uint64_t*>(calloc(totale + 1, sizeof(uint64_t)));
    pagine_grandi(libere, (totale + 1) * sizeof(uint64_t));  // they are all written at once
    return libere != nullptr;
}

// The length's share of the budget, in proportion to its letters.
static size_t quota(int n)
{
    if (lettere_totali == 0)
        return 0;
    return static_cast<size_t>(static_cast<double>(bilancio) * n * quante(n) / lettere_totali);
}

// The k-th position to index: every other one first, so that a budget too
// small for all of them still spreads over the word.
static int posizione_numero(int n, int k)
{
    int pari = (n + 1) / 2;
    return k < pari ? 2 * k : 2 * (k - pari) + 1;
}

// Gives every marked entry its bitset while the length's share lasts (the
// others can only be told by confronta); returns the blocks taken.
static size_t assegna_bitset(int n, uint32_t* t)
{
    const size_t b = blocchi(n), massimo = quota(n);
    size_t usati = 0;
    for (int k = 0; k < n; k++) {
        uint32_t* riga = t + posizione_numero(n, k) * 256;
        size_t servono = 0;
        for (int c = 0; c < 256; c++)
            servono += riga[c] == 0 ? b : 0;
        bool entra = usati + servono <= massimo;
        for (int c = 0; c < 256; c++)
            if (riga[c] == 0) {
                riga[c] = entra ? static_cast<uint32_t>(usati) : NON_INDICIZZATA;
                usati += entra ? b : 0;
            }
    }
    return usati;
}

// The blocks the letter bitsets built here lie in: one area per build, each
// length's bitsets after the one before's, so that they share large pages.
struct area_bit {
    uint64_t* inizio;
    size_t byte;  // as rendi_blocco takes it
};
static area_bit aree[LUNGHEZZE];
static int quante_aree = 0;

// A zeroed area of `quanti` blocks; null when memory runs out. Room
// reserved for the worst case costs only the pages written.
static uint64_t* area_nuova(size_t quanti)
{
    if (quante_aree == LUNGHEZZE)
        return nullptr;
    uint64_t* p = static_cast<uint64_t*>(blocco_nuovo(quanti * sizeof(uint64_t)));
    if (p)
        aree[quante_aree++] = {p, quanti * sizeof(uint64_t)};
    return p;
}

// Keeps the first `tenuti` blocks of the last area made, giving the rest back.
static void accorcia_area(size_t tenuti)
{
    area_bit& a = aree[quante_aree - 1];
    a.byte = accorcia_blocco(a.inizio, a.byte, tenuti * sizeof(uint64_t));
}

static void rendi_aree()
{
    for (int k = 0; k < quante_aree; k++)
        rendi_blocco(aree[k].inizio, aree[k].byte);
    quante_aree = 0;
}

// The position tables, all those of a build (or of the lengths taken from
// the cache) in one block, as the bitsets are in one area.
struct blocco_tavole {
    uint32_t* inizio;
    size_t byte;
};
static blocco_tavole tavole[LUNGHEZZE];
static int quante_tavole = 0;

// The position tables of the lengths in `scelta` in one new block, every
// entry `valore`, t[n] pointed at n's: false (t left alone) when memory runs out.
static bool tavole_nuove(const bool* scelta, uint32_t valore, uint32_t** t)
{
    size_t voci = 0;
    for (int n = 1; n < LUNGHEZZE; n++)
        voci += scelta[n] ? size_t(256) * n : 0;
    if (voci == 0 || quante_tavole == LUNGHEZZE)
        return false;
    uint32_t* b = static_cast<uint32_t*>(blocco_nuovo(voci * sizeof(uint32_t)));
    if (!b)
        return false;
    tavole[quante_tavole++] = {b, voci * sizeof(uint32_t)};
    std::fill(b, b + voci, valore);
    for (int n = 1; n < LUNGHEZZE; n++)
        if (scelta[n]) {
            t[n] = b;
            b += size_t(256) * n;
        }
    return true;
}

static void rendi_tavole()
{
    for (int k = 0; k < quante_tavole; k++)
        rendi_blocco(tavole[k].inizio, tavole[k].byte);
    quante_tavole = 0;
}

// A length's bitsets start on a cache line of their own.
static size_t allineati(size_t blocchi_dati)
{
    return (blocchi_dati + 7) / 8 * 8;
}

// The most bitsets length n can need: one per position and byte a word can have there.
static size_t bitset_possibili(int n)
{
    return size_t(n) * std::min<size_t>(256, quante(n));
}

// Length n's bits in one pass over its list, each (position, byte) given
// its bitset when first met: every bitset the length can need must fit in
// `bit`. Returns the blocks given. N is n when the compiler is to know it.
template <int N>
static size_t riempi_lunghezza(int n, uint32_t* t, uint64_t* bit)
{
    if (N > 0)
        n = N;
    const unsigned int* parole = elenco + da_elenco[n];
    const size_t b = blocchi(n);
    const unsigned int fine = quante(n);
    const char* const base = lettere_base;
    const uint64_t* const posto = parola;
    size_t usati = 0;
    for (unsigned int da = 0; da < fine; da += 64) {
        uint64_t* const blocco = bit + da / 64;
        const unsigned int a = std::min(fine, da + 64);
        uint64_t questo = 1;
        for (unsigned int p = da; p < a; p++, questo <<= 1) {
            const unsigned char* c = reinterpret_cast<const unsigned char*>(base + posto[parole[p]]);
#pragma GCC unroll 32
            for (int i = 0; i < n; i++) {
                uint32_t* e = t + i * 256 + c[i];
                if (__builtin_expect(*e == ASSENTE, 0)) {
                    *e = static_cast<uint32_t>(usati);
                    usati += b;
                }
                blocco[*e] |= questo;
            }
        }
    }
    return usati;
}

// riempi_lunghezza with n known to the compiler up to N.
const int LUNGHEZZA_NOTA = 20;  // the longest path a square has
template <int N>
static size_t riempi_lunghezza_nota(int n, uint32_t* t, uint64_t* bit)
{
    return n == N ? riempi_lunghezza<N>(n, t, bit) : riempi_lunghezza_nota<N - 1>(n, t, bit);
}

template <>
size_t riempi_lunghezza_nota<0>(int n, uint32_t* t, uint64_t* bit)
{
    return riempi_lunghezza<0>(n, t, bit);
}

// Whether length n's every bitset surely fits in its share: it is then
// built in one pass over its list.
static bool entra_tutta(int n)
{
    return bitset_possibili(n) * blocchi(n) <= quota(n);
}

// Each chosen length whose every bitset surely fits in its share, in one
// pass over its list; its table is then left out of t for the others. They
// share one area, each length's room reserved for the worst case.
static void in_una_passata(uint32_t** t, uint64_t** bit, size_t* usati)
{
    size_t riservati = 0;
    for (int n = 1; n < LUNGHEZZE; n++)
        if (t[n] && entra_tutta(n))
            riservati += allineati(bitset_possibili(n) * blocchi(n) + 1);
    uint64_t* area = riservati ? area_nuova(riservati) : nullptr;
    size_t fine = 0;
    for (int n = 1; n < LUNGHEZZE; n++) {
        if (!t[n] || !entra_tutta(n))
            continue;
        if (!area) {
            std::fill(t[n], t[n] + 256 * n, NON_INDICIZZATA);  // confronta decides everywhere
        } else {
            bit[n] = area + fine;
            usati[n] = riempi_lunghezza_nota<LUNGHEZZA_NOTA>(n, t[n], bit[n]);
            fine += allineati(usati[n] + 1);
        }
        t[n] = nullptr;
    }
    if (area)
        accorcia_area(fine);
}

// One share of the words for a pass of its own: words da to a (not
// included), how many of each length lie before it, the (position, byte)
// pairs it meets, and the places in each length's list whose bits it sets.
struct parte {
    unsigned int da, a;
    unsigned int prima[LUNGHEZZE];
    unsigned int conta[LUNGHEZZE];
    unsigned char* viste;  // per chosen length, at inizio_viste[n]: n * 256 flags
    unsigned int dal[LUNGHEZZE], al[LUNGHEZZE];
    uint32_t* const* t;
    uint64_t* const* bit;
    const size_t* inizio_viste;
    unsigned int* elenco;         // the list being made, for elenca_parte
};

// First pass of a share: its words of each length and the pairs they have.
static void segna_parte(parte* q)
{
    for (unsigned int w = q->da; w < q->a; w++) {
        int n = lunghezza[w];
        q->conta[n]++;
        if (!q->t[n])
            continue;
        const unsigned char* lettere = reinterpret_cast<const unsigned char*>(lettere_di(w));
        unsigned char* riga = q->viste + q->inizio_viste[n];
#pragma GCC unroll 4
        for (int i = 0; i < n; i++, riga += 256)
            riga[lettere[i]] = 1;
    }
}

// Second pass of a share: the bits of its words whose places are its own
// (the blocks of 64 it shares with a neighbour are set after, by one thread).
static void riempi_parte(parte* q)
{
    unsigned int dove[LUNGHEZZE];
    memcpy(dove, q->prima, sizeof dove);
    for (unsigned int w = q->da; w < q->a; w++) {
        int n = lunghezza[w];
        if (!q->t[n] || !q->bit[n])
            continue;
        unsigned int p = dove[n]++;
        if (p < q->dal[n] || p >= q->al[n])
            continue;
        const unsigned char* lettere = reinterpret_cast<const unsigned char*>(lettere_di(w));
        const uint32_t* riga = q->t[n];
        uint64_t* b = q->bit[n] + p / 64;
        const uint64_t questo = uint64_t(1) << (p % 64);
#pragma GCC unroll 4
        for (int i = 0; i < n; i++, riga += 256) {
            uint32_t o = riga[lettere[i]];
            if (o != NON_INDICIZZATA)
                b[o] |= questo;
        }
    }
}

// The bits of the word at place p of length n's list.
static void riempi_posto(const uint32_t* t, uint64_t* bit, int n, unsigned int p)
{
    const unsigned char* lettere = reinterpret_cast<const unsigned char*>(lettere_di(elenco[da_elenco[n] + p]));
    for (int i = 0; i < n; i++) {
        uint32_t o = t[i * 256 + lettere[i]];
        if (o != NON_INDICIZZATA)
            bit[o + p / 64] |= uint64_t(1) << (p % 64);
    }
}

int indice_fili = 0;
const unsigned int PAROLE_PER_FILO_PREDEFINITE = 1u << 18;
unsigned int indice_parole_per_filo = PAROLE_PER_FILO_PREDEFINITE;

// How many threads the bitsets are built on: one unless the dictionary is big.
static unsigned int quanti_fili()
{
    unsigned int massimo = indice_fili > 0 ? static_cast<unsigned int>(indice_fili) : processori();
    unsigned int per_parole = numeroparole / std::max(1u, indice_parole_per_filo);
    return std::max(1u, std::min({massimo, per_parole, 64u}));
}

// Runs `lavoro` on every share, each on a thread of its own but the first.
static void su_ogni_parte(std::vector<parte>& parti, void (*lavoro)(parte*))
{
    struct compito {
        std::vector<parte>* parti;
        void (*lavoro)(parte*);
    } uno = {&parti, lavoro};
    su_ogni_filo(parti.size(), [](void* d, size_t k) {
        compito* c = static_cast<compito*>(d);
        c->lavoro(&(*c->parti)[k]);
    }, &uno);
}

// The words split into `fili` shares of about the same size, one a thread.
static std::vector<parte> parti_in(unsigned int fili)
{
    std::vector<parte> parti(fili);
    for (unsigned int k = 0; k < fili; k++) {
        parte& q = parti[k];
        memset(&q, 0, sizeof q);
        q.da = static_cast<unsigned int>(uint64_t(numeroparole) * k / fili);
        q.a = static_cast<unsigned int>(uint64_t(numeroparole) * (k + 1) / fili);
    }
    return parti;
}

// The words split into shares of about indice_parole_per_filo, one a thread; empty
// when one thread is to do it all.
static std::vector<parte> parti_delle_parole()
{
    const unsigned int fili = quanti_fili();
    return fili > 1 ? parti_in(fili) : std::vector<parte>();
}

static void conta_parte(parte* q)
{
    const signed char* const l = lunghezza;
#pragma GCC unroll 4
    for (unsigned int w = q->da; w < q->a; w++)
        q->conta[static_cast<unsigned char>(l[w])]++;
}

// The words of each length on several threads when the dictionary is big;
// false when one thread is to count them.
static bool conta_a_parti(unsigned int* conta)
{
    std::vector<parte> parti = parti_delle_parole();
    if (parti.empty())
        return false;
    su_ogni_parte(parti, conta_parte);
    for (const parte& q : parti)
        for (int n = 0; n < LUNGHEZZE; n++)
            conta[n] += q.conta[n];
    return true;
}

// A share's words into the list, each length's from q->prima on.
static void elenca_parte(parte* q)
{
    unsigned int dove[LUNGHEZZE];
    memcpy(dove, q->prima, sizeof dove);
    const signed char* const l = lunghezza;
    unsigned int* const e = q->elenco;
#pragma GCC unroll 4
    for (unsigned int w = q->da; w < q->a; w++)
        e[dove[static_cast<unsigned char>(l[w])]++] = w;
}

// elenco filled on several threads when the dictionary is big, each share
// of the words counted first to know where its words go; false when one
// thread is to fill it.
static bool elenca_a_parti(unsigned int* e)
{
    std::vector<parte> parti = parti_delle_parole();
    if (parti.empty())
        return false;
    su_ogni_parte(parti, conta_parte);
    unsigned int dove[LUNGHEZZE];
    memcpy(dove, da_elenco, sizeof dove);
    for (parte& q : parti) {
        memcpy(q.prima, dove, sizeof dove);
        for (int n = 0; n < LUNGHEZZE; n++)
            dove[n] += q.conta[n];
        q.elenco = e;
    }
    su_ogni_parte(parti, elenca_parte);
    return true;
}

// Each share's places in every length's list: from its first word's to the
// next share's, each end rounded in to a block of 64 (the last reaches the end).
static void posti_delle_parti(std::vector<parte>& parti)
{
    unsigned int prima[LUNGHEZZE] = {};
    for (parte& q : parti) {
        memcpy(q.prima, prima, sizeof prima);
        for (int n = 0; n < LUNGHEZZE; n++)
            prima[n] += q.conta[n];
    }
    for (size_t k = 0; k < parti.size(); k++)
        for (int n = 0; n < LUNGHEZZE; n++) {
            unsigned int dopo = k + 1 < parti.size() ? parti[k + 1].prima[n] / 64 * 64 : quante(n);
            parti[k].dal[n] = (parti[k].prima[n] + 63) / 64 * 64;
            parti[k].al[n] = dopo;
        }
}

// The places no share set: those in the blocks of 64 two shares meet in.
static void riempi_confini(const std::vector<parte>& parti, uint32_t* const* t, uint64_t* const* bit)
{
    for (int n = 1; n < LUNGHEZZE; n++) {
        if (!t[n] || !bit[n])
            continue;
        unsigned int fatti = 0;
        for (size_t k = 1; k < parti.size(); k++) {
            unsigned int da = std::max(fatti, parti[k].prima[n] / 64 * 64);
            unsigned int a = std::min(quante(n), (parti[k].prima[n] + 63) / 64 * 64);
            for (unsigned int p = da; p < a; p++)
                riempi_posto(t[n], bit[n], n, p);
            fatti = std::max(fatti, a);
        }
    }
}

// One area for the bitsets of the lengths in t, usati[n] blocks each; where
// memory runs out confronta decides everywhere.
static void dai_aree(uint32_t* const* t, uint64_t** bit, size_t* usati)
{
    size_t servono = 0;
    for (int n = 1; n < LUNGHEZZE; n++)
        if (t[n])
            servono += allineati(usati[n] + 1);
    uint64_t* area = servono ? area_nuova(servono) : nullptr;
    size_t fine = 0;
    for (int n = 1; n < LUNGHEZZE; n++) {
        if (!t[n])
            continue;
        if (area) {
            bit[n] = area + fine;
            fine += allineati(usati[n] + 1);
            continue;
        }
        for (size_t e = 0; e < size_t(256) * n; e++)
            t[n][e] = t[n][e] == ASSENTE ? ASSENTE : NON_INDICIZZATA;
        usati[n] = 0;
    }
}

// The chosen lengths in two passes over the words, on several threads when
// the dictionary is big: the pairs met, then each one's bits, the length's
// share of the budget given to its positions in assegna_bitset's order.
static void in_due_passate(uint32_t* const* t, uint64_t** bit, size_t* usati)
{
    size_t inizio_viste[LUNGHEZZE] = {}, viste = 0;
    for (int n = 1; n < LUNGHEZZE; n++)
        if (t[n]) {
            inizio_viste[n] = viste;
            viste += size_t(256) * n;
        }
    const unsigned int fili = quanti_fili();
    std::vector<parte> parti = parti_in(fili);
    std::vector<unsigned char> segni(viste * fili, 0);
    for (unsigned int k = 0; k < fili; k++) {
        parte& q = parti[k];
        q.viste = segni.data() + viste * k;
        q.t = t;
        q.bit = bit;
        q.inizio_viste = inizio_viste;
    }
    su_ogni_parte(parti, segna_parte);
    for (int n = 1; n < LUNGHEZZE; n++) {
        if (!t[n])
            continue;
        for (size_t e = 0; e < size_t(256) * n; e++)
            for (unsigned int k = 0; k < fili; k++)
                if (segni[viste * k + inizio_viste[n] + e]) {
                    t[n][e] = 0;
                    break;
                }
        usati[n] = assegna_bitset(n, t[n]);
    }
    dai_aree(t, bit, usati);
    posti_delle_parti(parti);
    su_ogni_parte(parti, riempi_parte);
    riempi_confini(parti, t, bit);
}

// The letter bitsets of the lengths chosen (scelta[n] not 0), built together.
static void costruisci_lunghezze(const bool* scelta)
{
    uint32_t* t[LUNGHEZZE] = {};
    uint64_t* bit[LUNGHEZZE] = {};
    size_t usati[LUNGHEZZE] = {};
    for (int n = 1; n < LUNGHEZZE; n++)
        if (scelta[n])
            fatta[n] = -1;
    tavole_nuove(scelta, ASSENTE, t);
    uint32_t* restano[LUNGHEZZE];
    memcpy(restano, t, sizeof restano);
    if (quanti_fili() == 1)
        in_una_passata(restano, bit, usati);
    if (std::any_of(restano, restano + LUNGHEZZE, [](const uint32_t* r) { return r != nullptr; }))
        in_due_passate(restano, bit, usati);
    for (int n = 1; n < LUNGHEZZE; n++) {
        if (!t[n])
            continue;
        posti[n] = t[n];
        bit_lettere[n] = bit[n];
        blocchi_bit[n] = bit[n] ? usati[n] + 1 : 0;
        fatta[n] = 1;
    }
}

// Starts the index over elenco, built here.
static int avvia()
{
    libera_indice();
    conta_lunghezze();
    if (!riempi_elenco() || !alloca_libere()) {
        libera_indice();
        return 0;
    }
    lettere_totali = 0;
    for (int n = 1; n < LUNGHEZZE; n++)
        lettere_totali += size_t(n) * quante(n);
    bilancio = indice_blocchi_massimi + lettere_totali * indice_byte_per_lettera / sizeof(uint64_t);
    pronto = 1;
    indice_tutte_libere();
    indice_svuota_posate();
    return 1;
}

int costruisci_indice()
{
    return avvia();
}

// The words of places da to a of length n's list (block k of its bitsets
// `bit`) whose letter at position i has a bitset in `riga` (the table's row
// for i), a bit each from da on; *fuori set when one has a letter with no
// entry there at all, or its bit is not in its letter's bitset.
static uint64_t attesi_nel_blocco(int n, const uint32_t* riga, const uint64_t* bit, size_t k, int i, bool* fuori)
{
    const unsigned int* parole = elenco + da_elenco[n];
    const unsigned int da = static_cast<unsigned int>(64 * k), a = std::min(quante(n), da + 64);
    uint64_t attesi = 0;
    for (unsigned int p = da; p < a; p++) {
        const uint32_t o = riga[static_cast<unsigned char>(lettere_di(parole[p])[i])];
        *fuori |= o == ASSENTE;
        if (o != ASSENTE && o != NON_INDICIZZATA) {
            const uint64_t questo = uint64_t(1) << (p - da);
            attesi |= questo;
            *fuori |= (bit[o + k] & questo) == 0;
        }
    }
    return attesi;
}

// 1 when length n's table t and bitsets `bit` (blocchi_dati blocks) hold
// together: every entry's bitsets lie within the blocks, and in a sample of
// them, the first, middle and last blocks of 64 places of its list, at each
// indexed position every word's bit is set in the bitset of its letter there
// and in no other, and no bit past the list's end. A cheap check that they
// describe these words (their fingerprint has already shown them whole),
// each row of the table read once.
static bool tavola_sana(int n, const uint32_t* t, const uint64_t* bit, size_t blocchi_dati)
{
    const size_t b = blocchi(n);
    const size_t campione[3] = {0, b / 2, b - 1};
    for (int i = 0; i < n; i++) {
        const uint32_t* riga = t + 256 * i;
        uint64_t visti[3] = {};
        for (int c = 0; c < 256; c++) {
            const uint32_t o = riga[c];
            if (o == ASSENTE || o == NON_INDICIZZATA)
                continue;
            if (o > blocchi_dati || blocchi_dati - o < b)
                return false;
            for (int k = 0; k < 3; k++) {
                const uint64_t m = bit[o + campione[k]];
                if (m & visti[k])
                    return false;  // two letters for one word
                visti[k] |= m;
            }
        }
        for (int k = 0; k < 3; k++) {
            bool fuori = false;
            if (attesi_nel_blocco(n, riga, bit, campione[k], i, &fuori) != visti[k] || fuori)
                return false;
        }
    }
    return true;
}

// Takes length n's position table `t` (in a block of tavole) and the bitsets `bit`
// (blocchi_dati blocks in an area of ours) once they prove sound: 1 when taken.
static int adotta(int n, uint32_t* t, const uint64_t* bit, size_t blocchi_dati)
{
    if (!pronto || n <= 0 || n >= LUNGHEZZE || fatta[n] != 0 || quante(n) == 0)
        return 0;
    if (!tavola_sana(n, t, bit, blocchi_dati))
        return 0;
    posti[n] = t;
    bit_lettere[n] = bit;
    blocchi_bit[n] = blocchi_dati;
    fatta[n] = 2;
    nella_cache[n] = true;
    return 1;
}

const unsigned int* indice_elenco()
{
    return pronto ? elenco : nullptr;
}

int indice_tavole(int n, const uint32_t** t, const uint64_t** bit, size_t* blocchi_dati)
{
    if (!pronto || n <= 0 || n >= LUNGHEZZE || fatta[n] <= 0 || !bit_lettere[n])
        return 0;
    *t = posti[n];
    *bit = bit_lettere[n];
    *blocchi_dati = blocchi_bit[n];
    return fatta[n];
}

void indice_prepara(int n)
{
    if (!pronto || n <= 0 || n >= LUNGHEZZE || fatta[n] != 0 || quante(n) == 0)
        return;
    // With it every length a path of the square can have: one pass serves them all.
    bool scelta[LUNGHEZZE] = {};
    scelta[n] = true;
    for (int altra = 1; altra <= dimensione && altra < LUNGHEZZE; altra++)
        scelta[altra] = fatta[altra] == 0 && quante(altra) > 0;
    costruisci_lunghezze(scelta);
}

void libera_indice()
{
    memset(nella_cache, 0, sizeof nella_cache);
    if (elenco_proprio)
        rendi_blocco(const_cast<unsigned int*>(elenco), byte_elenco);
    byte_elenco = 0;
    free(libere);
    libera_blocchi();
    rendi_tavole();
    for (int n = 0; n < LUNGHEZZE; n++) {
        posti[n] = nullptr;
        bit_lettere[n] = nullptr;
        blocchi_bit[n] = 0;
        fatta[n] = 0;
    }
    rendi_aree();
    elenco = nullptr;
    elenco_proprio = false;
    libere = nullptr;
    pronto = 0;
}

int indice_pronto()
{
    return pronto;
}

// The block holding word w's free bit, and that bit in it.
static uint64_t* bit_libero(unsigned int w, uint64_t* bit)
{
    int n = static_cast<unsigned char>(lunghezza[w]);
    unsigned int p = posizione(n, w);
    *bit = uint64_t(1) << (p % 64);
    return libere + da_libere[n] + p / 64;
}

void indice_libera(unsigned int w)
{
    if (!pronto)
        return;
    uint64_t bit;
    uint64_t* blocco = bit_libero(w, &bit);
    *blocco |= bit;
}

void indice_usa(unsigned int w)
{
    if (!pronto)
        return;
    uint64_t bit;
    uint64_t* blocco = bit_libero(w, &bit);
    *blocco &= ~bit;
}

void indice_tutte_libere()
{
    if (!pronto)
        return;
    for (int n = 0; n < LUNGHEZZE; n++) {
        uint64_t* bit = libere + da_libere[n];
        size_t b = blocchi(n);
        std::fill(bit, bit + b, ~uint64_t(0));
        if (quante(n) % 64)
            bit[b - 1] = (uint64_t(1) << (quante(n) % 64)) - 1;
    }
}

void indice_svuota_posate()
{
    if (++giro_posate == 0) {
        memset(posate, 0, sizeof posate);
        giro_posate = 1;
    }
    quante_posate = 0;
    posate_piene = false;
}

static uint32_t casa_posata(uint32_t w)
{
    return (w * 0x9E3779B1u) >> (32 - BIT_POSATE);
}

static bool occupato(uint32_t i)
{
    return posate[i].giro == giro_posate;
}

// The slot that holds w, or the empty one where it would go: the table is
// never more than half full, so there always is one.
static uint32_t posto_posata(uint32_t w)
{
    uint32_t i = casa_posata(w);
    while (occupato(i) && posate[i].w != w)
        i = (i + 1) & (POSTI_POSATE - 1);
    return i;
}

// Empties slot i, moving back the entries after it that would no longer be
// found past the hole.
static void togli_posata(uint32_t i)
{
    const uint32_t M = POSTI_POSATE - 1;
    posate[i].giro = 0;
    quante_posate--;
    for (uint32_t j = (i + 1) & M; occupato(j); j = (j + 1) & M)
        if (((j - casa_posata(posate[j].w)) & M) >= ((j - i) & M)) {
            posate[i] = posate[j];
            posate[j].giro = 0;
            i = j;
        }
}

static bool in_griglia(int x, int y)
{
    return x >= 0 && x < LATO_GRIGLIA && y >= 0 && y < LATO_GRIGLIA;
}

static bool posata_valida(int w)
{
    return pronto && !posate_piene && w >= 0 && static_cast<unsigned int>(w) < numeroparole;
}

void indice_posata(int w, int x, int y, int direzione, int lungo)
{
    int n = static_cast<unsigned char>(lungo);
    if (!posata_valida(w) || n == 0)
        return;
    uint32_t i = posto_posata(static_cast<uint32_t>(w));
    if (occupato(i)) {
        posate[i].cammino = uint32_t(2) << VOLTE;  // on a second path
        return;
    }
    if (quante_posate >= POSTI_POSATE / 2) {
        posate_piene = true;
        return;
    }
    bool semplice = direzione >= 0 && direzione <= 7 && in_griglia(x, y) &&
                    in_griglia(x + passo_x[direzione] * (n - 1), y + passo_y[direzione] * (n - 1));
    uint32_t cammino = semplice ? uint32_t(1) << VOLTE | x | y << 5 | direzione << 10 | n << 13
                                : uint32_t(2) << VOLTE;
    posate[i] = {static_cast<uint32_t>(w), cammino, giro_posate};
    quante_posate++;
}

void indice_tolta(int w)
{
    if (!posata_valida(w))
        return;
    uint32_t i = posto_posata(static_cast<uint32_t>(w));
    if (occupato(i))
        togli_posata(i);
}

int indice_percorso(int w, int* x, int* y, int* direzione, int* lungo)
{
    if (!posata_valida(w))
        return 0;
    uint32_t i = posto_posata(static_cast<uint32_t>(w));
    uint32_t c = posate[i].cammino;
    if (!occupato(i) || c >> VOLTE != 1)
        return 0;
    *x = c & 31;
    *y = c >> 5 & 31;
    *direzione = c >> 10 & 7;
    *lungo = c >> 13 & 255;
    return 1;
}

// The bitsets a candidate must be in: the free words and, at each cell that
// must keep its letter, the words with that letter there. Returns how many,
// or -1 when no word can pass.
static int filtri_del_percorso(const uint64_t** filtri, const char* lettere_percorso,
                               const unsigned char* conteggi, int n, int livello)
{
    int k = 0;
    filtri[k++] = libere + da_libere[n];
    const uint32_t* t = posti[n];
    for (int i = 0; i < n; i++) {
        if (conteggi[i] >= PAROLE_PER_CASELLA)
            return -1;
        if (conteggi[i] <= livello || !t)
            continue;
        uint32_t o = t[i * 256 + static_cast<unsigned char>(lettere_percorso[i])];
        if (o == ASSENTE)
            return -1;
        if (o != NON_INDICIZZATA)
            filtri[k++] = bit_lettere[n] + o;
    }
    return k;
}

const size_t GRUPPO = 4;  // blocks tested together, with no branch, before any is looked into

// Whether some word of blocks j to j + GRUPPO - 1 is in every filter.
static bool qualcuno_nel_gruppo(const uint64_t* const* filtri, int k, size_t j)
{
    uint64_t m[GRUPPO];
    for (size_t i = 0; i < GRUPPO; i++)
        m[i] = filtri[0][j + i];
    for (int f = 1; f < k; f++)
        for (size_t i = 0; i < GRUPPO; i++)
            m[i] &= filtri[f][j + i];
    uint64_t qualcuno = 0;
    for (size_t i = 0; i < GRUPPO; i++)
        qualcuno |= m[i];
    return qualcuno != 0;
}

// The first word at position p0 or after, cyclically, whose bit is set in
// every filter (or in `insieme`, the filters' blocks gathered) and that
// `prova` accepts; -1 if none.
template <typename Prova>
static long primo_nei_filtri(const uint64_t* const* filtri, int k, int n, unsigned int p0, Prova prova,
                             const uint64_t* insieme = nullptr)
{
    const size_t b = blocchi(n);
    if (p0 == quante(n))
        p0 = 0;
    const size_t j0 = p0 / 64;
    const uint64_t alti = ~uint64_t(0) << (p0 % 64);
    const unsigned int* parole = elenco + da_elenco[n];
    // b + 1 blocks: the first one is met again at the end for its bits below p0.
    for (size_t t = 0; t <= b; t++) {
        size_t j = j0 + t < b ? j0 + t : j0 + t - b;
        // On a big dictionary most blocks hold no word that fits: whole
        // groups of them, none the first or the last, are passed at once.
        if (!insieme && t > 0 && t + GRUPPO <= b && j + GRUPPO <= b && !qualcuno_nel_gruppo(filtri, k, j)) {
            t += GRUPPO - 1;
            continue;
        }
        uint64_t m = t == 0 ? alti : t == b ? ~alti : ~uint64_t(0);
        if (insieme)
            m &= insieme[j];
        else
            for (int f = 0; f < k && m; f++)
                m &= filtri[f][j];
        for (; m; m &= m - 1) {
            unsigned int w = parole[j * 64 + __builtin_ctzll(m)];
            if (prova(w))
                return w;
        }
    }
    return -1;
}

long indice_cerca(unsigned int inizio, const char* lettere_percorso, const unsigned char* conteggi,
                  int n, int livello)
{
    if (n < 0 || n >= LUNGHEZZE || quante(n) == 0)
        return -1;
    if (fatta[n] == 0)
        indice_prepara(n);
    const uint64_t* filtri[LUNGHEZZE + 1];
    int k = filtri_del_percorso(filtri, lettere_percorso, conteggi, n, livello);
    if (k < 0)
        return -1;
    return primo_nei_filtri(filtri, k, n, posizione(n, inizio), [&](unsigned int w) {
        return confronta(lettere_percorso, lettere_di(w), conteggi, n, livello) != 0;
    });
}

// The query of a path read into arrays first: a length with no table yet, or
// none at all (every candidate is then checked), or longer than any path.
static long cerca_senza_tavola(unsigned int inizio, const unsigned char* lettere,
                               const unsigned char* conteggi, long passo, int n, int livello)
{
    char l[LUNGHEZZE];
    unsigned char c[LUNGHEZZE];
    for (int i = 0; i < n && i < LUNGHEZZE; i++) {
        l[i] = static_cast<char>(lettere[i * passo]);
        c[i] = conteggi[i * passo];
    }
    return indice_cerca(inizio, l, c, n, livello);
}

// Lengths of up to this many blocks have a path's filters applied one after
// the other, the words left kept whole, rather than gathered block by block.
const size_t BLOCCHI_FILTRATI = 64;

// The first word from `inizio` on, in cyclic order, in every one of the k
// `filtri` (or in `insieme`, their blocks gathered) that the path takes:
// every such word, or when some kept letter has no bitset (`da_provare`)
// those whose letters match it there.
static long primo_del_percorso(unsigned int inizio, const uint64_t* const* filtri, int k, const uint64_t* insieme,
                               bool da_provare, const unsigned char* lettere, const unsigned char* conteggi,
                               long passo, int n, int livello)
{
    const unsigned int p0 = posizione(n, inizio);
    if (!da_provare)
        return primo_nei_filtri(filtri, k, n, p0, [](unsigned int) { return true; }, insieme);
    return primo_nei_filtri(filtri, k, n, p0, [&](unsigned int w) {
        const unsigned char* c = reinterpret_cast<const unsigned char*>(lettere_di(w));
        for (int i = 0; i < n; i++)
            if (conteggi[i * passo] > livello && lettere[i * passo] != c[i])
                return false;
        return true;
    }, insieme);
}

// The query on a path in the grid for a length of few blocks, B of them (0:
// as many as the length has, up to BLOCCHI_FILTRATI): the words still
// possible are kept whole as the path is read, so that it stops at the first
// cell that leaves none (most paths tried have no word), and the position to
// start from is looked for only once some word is left. With B known the
// blocks stay in registers.
template <size_t B>
static long cerca_tra_pochi(unsigned int inizio, const unsigned char* lettere,
                            const unsigned char* conteggi, long passo, int n, int livello)
{
    const size_t b = B ? B : blocchi(n);
    uint64_t insieme[B ? B : BLOCCHI_FILTRATI];
    // The words still possible: at first the free ones, read where they are
    // kept (copying a number of blocks known only now costs more).
    const uint64_t* restano = libere + da_libere[n];
    if (B)
        for (size_t j = 0; j < B; j++)
            insieme[j] = restano[j];
    bool da_provare = false;  // some kept letter has no bitset: candidates are checked one by one
    const uint32_t* riga = posti[n];
    const uint64_t* bit = bit_lettere[n];
    for (int i = 0; i < n; i++, riga += 256) {
        const unsigned int c = conteggi[i * passo];
        if (static_cast<int>(c) <= livello)
            continue;
        if (c >= static_cast<unsigned int>(PAROLE_PER_CASELLA))
            return -1;
        const uint32_t o = riga[lettere[i * passo]];
        if (o >= NON_INDICIZZATA) {
            if (o == ASSENTE)
                return -1;
            da_provare = true;
            continue;
        }
        const uint64_t* f = bit + o;
        uint64_t qualcuno = 0;
        if (B) {
            for (size_t j = 0; j < B; j++)
                qualcuno |= insieme[j] &= f[j];
        } else {
            for (size_t j = 0; j < b; j++)
                qualcuno |= insieme[j] = restano[j] & f[j];
            restano = insieme;
        }
        if (!qualcuno)
            return -1;
    }
    return primo_del_percorso(inizio, nullptr, 0, B ? insieme : restano, da_provare, lettere, conteggi, passo, n,
                              livello);
}

// The query for a length of few blocks, with the code for its number of them.
static long cerca_tra_pochi_blocchi(unsigned int inizio, const unsigned char* lettere,
                                    const unsigned char* conteggi, long passo, int n, int livello)
{
    switch (blocchi(n)) {
    case 1:
        return cerca_tra_pochi<1>(inizio, lettere, conteggi, passo, n, livello);
    case 2:
        return cerca_tra_pochi<2>(inizio, lettere, conteggi, passo, n, livello);
    case 3:
        return cerca_tra_pochi<3>(inizio, lettere, conteggi, passo, n, livello);
    case 4:
        return cerca_tra_pochi<4>(inizio, lettere, conteggi, passo, n, livello);
    default:
        return cerca_tra_pochi<0>(inizio, lettere, conteggi, passo, n, livello);
    }
}

long indice_cerca_in_griglia(unsigned int inizio, const unsigned char* lettere,
                             const unsigned char* conteggi, long passo, int n, int livello)
{
    if (n < 0 || n > LATO_GRIGLIA || !posti[n])
        return cerca_senza_tavola(inizio, lettere, conteggi, passo, n, livello);
    if (blocchi(n) <= BLOCCHI_FILTRATI)
        return cerca_tra_pochi_blocchi(inizio, lettere, conteggi, passo, n, livello);
    const uint64_t* filtri[LATO_GRIGLIA + 1];
    int k = 0;
    bool da_provare = false;  // some kept letter has no bitset: candidates are checked one by one
    filtri[k++] = libere + da_libere[n];
    const uint32_t* t = posti[n];
    const uint64_t* bit = bit_lettere[n];
    for (int i = 0; i < n; i++) {
        const unsigned int c = conteggi[i * passo];
        if (static_cast<int>(c) <= livello)
            continue;
        if (c >= static_cast<unsigned int>(PAROLE_PER_CASELLA))
            return -1;
        uint32_t o = t[i * 256 + lettere[i * passo]];
        if (o == ASSENTE)
            return -1;
        if (o == NON_INDICIZZATA)
            da_provare = true;
        else
            filtri[k++] = bit + o;
    }
    return primo_del_percorso(inizio, filtri, k, nullptr, da_provare, lettere, conteggi, passo, n, livello);
}

void azzera_indice()
{
    libera_indice();
    indice_salva_in_disparte = 0;
    indice_blocchi_massimi = BLOCCHI_PREDEFINITI;
    indice_byte_per_lettera = BYTE_PER_LETTERA_PREDEFINITI;
    indice_fili = 0;
    indice_parole_per_filo = PAROLE_PER_FILO_PREDEFINITE;
}

// The budget the index is built with, as the cache keeps it.
struct bilancio_indice {
    uint64_t blocchi, byte_per_lettera;
};

#ifdef __SSE2__
// Bits i and i + 1 set when blocks i and i + 1 at `gruppo` are `v`: their
// halves compared, then each block's two halves joined.
static inline uint64_t due_uguali(const unsigned char* gruppo, size_t i, __m128i v)
{
    __m128i x = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gruppo + 8 * i)), v);
    x = _mm_and_si128(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint64_t>(_mm_movemask_pd(_mm_castsi128_pd(x))) << i;
}
#endif

// A bit for each of the `quanti` (up to 64) blocks at `gruppo` that is not `vuoto`.
static uint64_t blocchi_tenuti(const unsigned char* gruppo, size_t quanti, uint64_t vuoto)
{
#ifdef __SSE2__
    if (quanti == 64) {  // every group but a length's last: a loop the compiler unrolls
        const __m128i v = _mm_set1_epi64x(static_cast<long long>(vuoto));
        uint64_t uguali = 0;
#pragma GCC unroll 32
        for (size_t i = 0; i < 64; i += 2)
            uguali |= due_uguali(gruppo, i, v);
        return ~uguali;
    }
#endif
    uint64_t tenuti = 0;
    for (size_t i = 0; i < quanti; i++) {
        uint64_t blocco;
        memcpy(&blocco, gruppo + sizeof blocco * i, sizeof blocco);
        tenuti |= uint64_t(blocco != vuoto) << i;
    }
    return tenuti;
}

// A length's tables are kept without their blank blocks of 64 bits, which
// are most of them: of the bitsets the zero ones (the words of a letter at
// a position bunch together, the list being in dictionary order), of the
// positions the ones of letters no word has there (`vuoto`). Kept: the
// count of blocks, a bit per block telling those kept, then those blocks in
// order. Returns the words written to `fuori`, which has room for
// 2 + blocchi_dati / 64 + blocchi_dati of them.
static size_t comprimi(const void* dati, size_t blocchi_dati, uint64_t vuoto, uint64_t* fuori)
{
    const unsigned char* da = static_cast<const unsigned char*>(dati);
    const size_t gruppi = (blocchi_dati + 63) / 64;
    fuori[0] = blocchi_dati;
    uint64_t* dopo = fuori + 1 + gruppi;
    for (size_t g = 0; g < gruppi; g++) {
        // The group's flags first, then only its kept blocks copied.
        const unsigned char* gruppo = da + sizeof(uint64_t) * 64 * g;
        const uint64_t tenuti = blocchi_tenuti(gruppo, std::min<size_t>(64, blocchi_dati - 64 * g), vuoto);
        fuori[1 + g] = tenuti;
        for (uint64_t resto = tenuti; resto; resto &= resto - 1)
            memcpy(dopo++, gruppo + sizeof(uint64_t) * static_cast<size_t>(__builtin_ctzll(resto)),
                   sizeof(uint64_t));
    }
    return static_cast<size_t>(dopo - fuori);
}

// The blocks a length's position table takes.
static size_t blocchi_posizioni(int n)
{
    return sizeof(uint32_t) * 256 * n / sizeof(uint64_t);
}

const uint64_t POSIZIONI_VUOTE = ~uint64_t(0);  // two entries ASSENTE

// The blocks length n's kept bitsets say they fill; 0 when that is more
// than the length can need or than the `parole` words kept can tell.
static size_t blocchi_compressi(int n, const uint64_t* dentro, size_t parole)
{
    uint64_t blocchi_dati;
    memcpy(&blocchi_dati, dentro, sizeof blocchi_dati);
    if (blocchi_dati == 0 || blocchi_dati > bitset_possibili(n) * blocchi(n) + 1 ||
        (blocchi_dati + 63) / 64 >= parole)
        return 0;
    return static_cast<size_t>(blocchi_dati);
}

// The blocks kept by comprimi (`parole` words) back into `fuori`, filled
// with blank ones and as long as their count: false when the words do not
// hold together.
static bool espandi(const uint64_t* dentro, size_t parole, void* fuori)
{
    unsigned char* a = static_cast<unsigned char*>(fuori);
    const size_t blocchi_dati = static_cast<size_t>(dentro[0]), gruppi = (blocchi_dati + 63) / 64;
    const uint64_t* letto = dentro + 1 + gruppi;
    const uint64_t* const fine = dentro + parole;
    for (size_t g = 0; g < gruppi; g++) {
        uint64_t tenuti = dentro[1 + g];
        if (g + 1 == gruppi && blocchi_dati % 64 != 0 && tenuti >> (blocchi_dati % 64) != 0)
            return false;  // a block past the end
        // A group keeps 64 blocks at most: how many it keeps matters only near the end.
        const size_t restano = static_cast<size_t>(fine - letto);
        if (restano < 64 && restano < static_cast<size_t>(__builtin_popcountll(tenuti)))
            return false;
        unsigned char* const gruppo = a + sizeof(uint64_t) * 64 * g;
        for (; tenuti; tenuti &= tenuti - 1, letto++)
            memcpy(gruppo + sizeof(uint64_t) * static_cast<unsigned int>(__builtin_ctzll(tenuti)), letto,
                   sizeof(uint64_t));
    }
    return letto == fine;
}

// Length n's position table t (all ASSENTE) from its kept form (`parole`
// words at `dentro`): false when that does not hold together.
static bool posizioni_da(int n, const uint64_t* dentro, size_t parole, uint32_t* t)
{
    return parole > 0 && dentro[0] == blocchi_posizioni(n) && (dentro[0] + 63) / 64 < parole &&
           espandi(dentro, parole, t);
}

// The lengths whose kept bitsets are expanded, taken in turn by the threads.
struct espansione {
    int n;
    const uint64_t* dentro;
    size_t parole;
    uint64_t* bit;
    bool riuscita;
};
struct espansioni {
    std::vector<espansione> lunghezze;
    std::atomic<size_t> prossima{0};
};

static void espandi_lunghezze(void* dati, size_t)
{
    espansioni* e = static_cast<espansioni*>(dati);
    for (size_t k; (k = e->prossima.fetch_add(1)) < e->lunghezze.size();) {
        espansione& una = e->lunghezze[k];
        una.riuscita = espandi(una.dentro, una.parole, una.bit);
    }
}

// The open cache found wanting: its file goes, and the index starts afresh.
static int rifiuta_cache()
{
    scarta_cache();
    costruisci_indice();
    return 0;
}

int indice_dalla_cache()
{
    size_t byte;
    const void* b = sezione(SEZ_BILANCIO, &byte);
    bilancio_indice atteso = {indice_blocchi_massimi, indice_byte_per_lettera}, kept;
    if (!pronto || !b || byte != sizeof kept)
        return 0;
    memcpy(&kept, b, sizeof kept);
    if (kept.blocchi != atteso.blocchi || kept.byte_per_lettera != atteso.byte_per_lettera)
        return 0;
    // The lengths kept, and the room their bitsets take once expanded, all in one area.
    const uint64_t* compresse[LUNGHEZZE] = {};
    size_t parole[LUNGHEZZE] = {}, totale = 0;
    for (int n = 1; n <= LETTERE_MASSIME; n++) {
        const void* bit = sezione(SEZ_LUNGHEZZA_1 + 2 * (n - 1) + 1, &byte);
        if (!bit)
            continue;
        compresse[n] = static_cast<const uint64_t*>(bit);
        parole[n] = byte / sizeof(uint64_t);
        const size_t blocchi_dati = byte % sizeof(uint64_t) == 0 && parole[n] > 0 && quante(n) > 0
                                        ? blocchi_compressi(n, compresse[n], parole[n])
                                        : 0;
        if (blocchi_dati == 0)
            return rifiuta_cache();
        totale += allineati(blocchi_dati);
    }
    bool lunghezze_tenute[LUNGHEZZE] = {};
    for (int n = 1; n <= LETTERE_MASSIME; n++)
        lunghezze_tenute[n] = compresse[n] != nullptr;
    uint32_t* tavola[LUNGHEZZE] = {};
    uint64_t* area = totale ? area_nuova(totale) : nullptr;
    if (!area || !tavole_nuove(lunghezze_tenute, ASSENTE, tavola))
        return 0;
    espansioni da_fare;
    size_t fine = 0;
    for (int n = 1; n <= LETTERE_MASSIME; n++) {
        if (!compresse[n])
            continue;
        da_fare.lunghezze.push_back({n, compresse[n], parole[n], area + fine, false});
        fine += allineati(static_cast<size_t>(compresse[n][0]));
    }
    // A big dictionary's bitsets are expanded on as many threads as they are built on, a length each.
    su_ogni_filo(std::min<size_t>(quanti_fili(), da_fare.lunghezze.size()), espandi_lunghezze, &da_fare);
    for (const espansione& e : da_fare.lunghezze) {
        const void* tenute = sezione(SEZ_LUNGHEZZA_1 + 2 * (e.n - 1), &byte);
        uint32_t* t = tavola[e.n];
        if (!tenute || byte % sizeof(uint64_t) != 0 ||
            !posizioni_da(e.n, static_cast<const uint64_t*>(tenute), byte / sizeof(uint64_t), t) ||
            !e.riuscita || !adotta(e.n, t, e.bit, static_cast<size_t>(e.dentro[0])))
            return rifiuta_cache();
    }
    return 1;
}

// The cache file being written: its sections and the tables their
// compressed form is made from, kept until it is done.
static sezione_cache sezioni_da_scrivere[SEZIONI_CACHE];
static const uint32_t* posizioni_da_comprimere[LUNGHEZZE];
static const uint64_t* da_comprimere[LUNGHEZZE];
static size_t blocchi_da_comprimere[LUNGHEZZE];

// The bytes comprimi may take for `blocchi_dati` blocks.
static size_t posto_compresso(size_t blocchi_dati)
{
    return sizeof(uint64_t) * (2 + blocchi_dati / 64 + blocchi_dati);
}

// Section i (a length's positions or bitsets) compressed at `dove`, as the file is written.
static size_t fai_compressa(int i, void* dove)
{
    const int n = (i - SEZ_LUNGHEZZA_1) / 2 + 1;
    uint64_t* fuori = static_cast<uint64_t*>(dove);
    const size_t parole = (i - SEZ_LUNGHEZZA_1) % 2 == 0
                              ? comprimi(posizioni_da_comprimere[n], blocchi_posizioni(n), POSIZIONI_VUOTE, fuori)
                              : comprimi(da_comprimere[n], blocchi_da_comprimere[n], 0, fuori);
    return sizeof(uint64_t) * parole;
}

// Writes the file, its bitsets compressed one length at a time as they
// are written.
static void scrivi_compresse(void*)
{
    for (int n = 1; n <= LETTERE_MASSIME; n++) {
        if (!da_comprimere[n])
            continue;
        sezioni_da_scrivere[SEZ_LUNGHEZZA_1 + 2 * (n - 1)] = {nullptr, posto_compresso(blocchi_posizioni(n)),
                                                              fai_compressa};
        sezioni_da_scrivere[SEZ_LUNGHEZZA_1 + 2 * (n - 1) + 1] = {
            nullptr, posto_compresso(blocchi_da_comprimere[n]), fai_compressa};
    }
    scrivi_tabelle(sezioni_da_scrivere);
}

// What the next cache file is to hold, when this run built a length it
// lacks: every length built so far. False when there is nothing to write.
static bool prepara_salvataggio()
{
    std::fill(std::begin(sezioni_da_scrivere), std::end(sezioni_da_scrivere), sezione_cache{});
    if (!pronto || !tabella_salvabile())
        return false;
    bool nuove = false;
    for (int n = 1; n <= LETTERE_MASSIME; n++) {
        const bool tenuta = fatta[n] > 0 && bit_lettere[n];
        da_comprimere[n] = tenuta ? bit_lettere[n] : nullptr;
        posizioni_da_comprimere[n] = tenuta ? posti[n] : nullptr;
        blocchi_da_comprimere[n] = tenuta ? blocchi_bit[n] : 0;
        nuove |= tenuta && !nella_cache[n];
    }
    if (!nuove)
        return false;
    for (int n = 1; n <= LETTERE_MASSIME; n++)
        nella_cache[n] = da_comprimere[n] != nullptr;
    static bilancio_indice tenuto;
    tenuto = {indice_blocchi_massimi, indice_byte_per_lettera};
    sezioni_da_scrivere[SEZ_BILANCIO] = {&tenuto, sizeof tenuto};
    return true;
}

int indice_salva_in_disparte = 0;

void salva_tabelle()
{
    if (!prepara_salvataggio())
        return;
    if (!indice_salva_in_disparte) {
        scrivi_compresse(nullptr);
        return;
    }
    // The run at its end: the file is written by a process of its own,
    // which holds the cache folder (for whoever would remove it) until done.
    // Without the folder, or with it being cleared, nothing is written.
    const int cartella = tieni_cartella_cache();
    if (cartella < 0)
        return;
    if (!in_disparte(scrivi_compresse, nullptr, &cartella, 1))
        scrivi_compresse(nullptr);
    close(cartella);
}

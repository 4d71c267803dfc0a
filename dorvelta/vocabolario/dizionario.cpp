// The word table, made in one pass over the dictionary's bytes as read into memory.
#include "dorvelta/vocabolario/dizionario.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include "dorvelta/vocabolario/cache.h"
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/vocabolario/lettura.h"
#include "dorvelta/vocabolario/utf8.h"
#include "platform/fili.h"
#include "platform/memoria.h"
#include "platform/terminale.h"
#ifndef VETTORI_SSE2
#if defined(__SSE2__) && defined(__x86_64__)
#define VETTORI_SSE2 1
#else
#define VETTORI_SSE2 0  // the same masks and counts a byte at a time
#endif
#endif
#if VETTORI_SSE2
#include <emmintrin.h>
#endif

unsigned int numeroparole = 0;
const signed char* lunghezza = nullptr;
unsigned int maxlung = 0;
const uint64_t* parola = nullptr;
const char* lettere_base = nullptr;

// The tables, always made here from the text. Every word's letters
// are its line's own first bytes in the text, except for lines read as UTF-8
// characters: theirs follow the text, each after the offset of its line in
// the text (TESTA bytes).
static signed char* lunghezze_proprie = nullptr;
static uint64_t* posti_propri = nullptr;
static size_t lunghezze_allocate = 0, posti_allocati = 0;  // the words each block above has room for
static size_t inizio_testo = 0;  // where the text starts from lettere_base
static size_t byte_lettere = 0;  // from lettere_base: the text, its zeros, the converted letters
const size_t TESTA = sizeof(uint64_t);
const size_t NESSUNA = ~size_t(0);

// The cache of the tables: its key, and whether the open cache file was
// written for this run's table (its index can then be taken from it).
static chiave_cache chiave;
static unsigned int righe_del_file = 0;  // the words that are lines of the file; any after them were added
static bool chiave_pronta = false;
static bool da_cache = false;

// The dictionary's one opening, kept until chiudi_dizionario so the copy into
// the result can check the file is still the one read.
static FILE* flusso_dizionario = nullptr;
static off_t inizio_file = -1;  // where in it the text read starts; -1 when it cannot be told

// What a cache file was written for: numeroparole, maxlung,
// codifica_dizionario, byte_letti and the text's fingerprint; and the lines
// with control characters the load told of.
struct dati_tabella {
    uint64_t parole, massimo, codifica, testo, impronta, controlli;
};
static_assert(SEZ_LETTERE_ALTE < SEZIONI_CACHE, "the table's sections are among the file's");

static long controlli_letti = 0;  // the lines with control characters of the table loaded

// The fingerprint of the text read, summed once per load.
static uint64_t impronta_del_testo = 0;
static bool impronta_pronta = false;

static uint64_t impronta_testo()
{
    if (!impronta_pronta) {
        const unsigned char* dati[1] = {testo_letto};
        const size_t byte[1] = {byte_letti};
        impronte_di(dati, byte, &impronta_del_testo, 1);
        impronta_pronta = true;
    }
    return impronta_del_testo;
}

// Letter, line-feed and high-bit masks of the 64 bytes at p, one bit per byte.
static void maschere(const unsigned char* p, uint64_t* lettere, uint64_t* a_capo, uint64_t* alti)
{
#if VETTORI_SSE2
    const __m128i primo = _mm_set1_epi8(0x41), fine_riga = _mm_set1_epi8('\n');
    uint64_t l = 0, a = 0, h = 0;
    for (int k = 0; k < 4; k++) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        uint64_t s = 16 * k;
        l |= uint64_t(static_cast<uint16_t>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, primo), v))))
             << s;
        a |= uint64_t(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, fine_riga)))) << s;
        h |= uint64_t(static_cast<uint16_t>(_mm_movemask_epi8(v))) << s;
    }
    *lettere = l;
    *a_capo = a;
    *alti = h;
#else
    uint64_t l = 0, a = 0, h = 0;
    for (int k = 0; k < 64; k++) {
        l |= uint64_t(lettera(p[k])) << k;
        a |= uint64_t(p[k] == '\n') << k;
        h |= uint64_t(p[k] >> 7) << k;
    }
    *lettere = l;
    *a_capo = a;
    *alti = h;
#endif
}

// Line feeds in the text from byte `da` to `a`.
static unsigned int conta_righe_in(size_t da, size_t a)
{
    size_t n = 0, b = da;
#if VETTORI_SSE2
    // 64 bytes a step: the four 16-byte hits summed (0 to -4 a byte) into a
    // running count, which takes 63 steps before it is summed.
    const __m128i fine_riga = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    auto righe = [&fine_riga](const __m128i* v) { return _mm_cmpeq_epi8(_mm_loadu_si128(v), fine_riga); };
    while (b + 64 <= a) {
        const __m128i* v = reinterpret_cast<const __m128i*>(testo_letto + b);
        const size_t passi = std::min<size_t>(63, (a - b) / 64);
        const __m128i* const fine = v + 4 * passi;
        __m128i conto = zero;
        for (; v != fine; v += 4)
            conto = _mm_add_epi8(_mm_add_epi8(_mm_add_epi8(righe(v), righe(v + 1)),
                                              _mm_add_epi8(righe(v + 2), righe(v + 3))),
                                 conto);
        b += 64 * passi;
        const __m128i somme = _mm_sad_epu8(_mm_sub_epi8(zero, conto), zero);
        n += static_cast<size_t>(_mm_cvtsi128_si64(somme)) +
             static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(somme, somme)));
    }
#endif
    for (; b < a; b++)
        n += testo_letto[b] == '\n';
    return static_cast<unsigned int>(n);
}

// byte_griglia of U+0080 to U+00FF, the characters of two-byte sequences
// led by C2 and C3 (an Italian list's accented letters), for the encoding
// they were looked up for.
static int latine[128];
static int latine_per = -1;

static void prepara_latine()
{
    if (latine_per == codifica_dizionario)
        return;
    for (uint32_t u = 0; u < 128; u++)
        latine[u] = byte_griglia(0x80 + u);
    latine_per = codifica_dizionario;
}

// The character starting with byte c (above 0x7F) of a line, its next
// byte at *p (moved past the character), the line's line feed at `a`: the
// grid letter or CARATTERE_ASSENTE.
static inline int carattere_alto(const unsigned char* testo, int c, size_t* p, size_t a)
{
    if ((c == 0xC2 || c == 0xC3) && *p < a && (testo[*p] & 0xC0) == 0x80)
        return latine[(c & 1) << 6 | (testo[(*p)++] & 0x3F)];
    int n = continuazioni_utf8(static_cast<unsigned char>(c));
    if (n < 0)
        return CARATTERE_ASSENTE;
    uint32_t u = c & (0x3F >> n);
    for (int k = 0; k < n; k++) {
        // A sequence cut short is no character (forced UTF-8 on other bytes).
        if (*p >= a || (testo[*p] & 0xC0) != 0x80)
            return CARATTERE_ASSENTE;
        u = u << 6 | (testo[(*p)++] & 0x3F);
    }
    return byte_griglia(u);
}

// The plain letters (0x41 to 0x7F) starting at p, up to 16 of them and no
// further than `resta` bytes, copied to `lettere`, which takes 16 bytes
// whatever their number (the text has room after its end for the read).
static inline size_t lettere_semplici(const unsigned char* p, char* lettere, size_t resta)
{
#if VETTORI_SSE2
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lettere), v);
    // Signed, a byte above 0x7F is below 0x41 too.
    const unsigned int m = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x40))));
    return std::min<size_t>(static_cast<size_t>(__builtin_ctz(~m)), resta);
#else
    size_t k = 0;
    for (; k < 16 && k < resta && p[k] > 0x40 && p[k] < 0x80; k++)
        lettere[k] = static_cast<char>(p[k]);
    return k;
#endif
}

// A line read as UTF-8 characters from `da` to its line feed at `a`: its
// letters, converted to code page 437, go to `blocco` after the line's
// offset (TESTA bytes, then at most LETTERE_MASSIME letters); returns how
// many, or 0 when the line can never be placed: a character code page 437
// lacks, a letter after a non-letter, or too many letters.
static int converti_riga(size_t da, size_t a, char* blocco)
{
    const unsigned char* const testo = testo_letto;  // held: the letters written could be anything to the compiler
    uint64_t inizio = da;
    memcpy(blocco, &inizio, TESTA);
    char* lettere = blocco + TESTA;
    int n = 0;
    size_t p = da;
    // The letters, then only non-letters.
    for (;;) {
        // Plain letters 16 at a time while a whole step has room.
        if (n + 16 <= LETTERE_MASSIME) {
            const size_t k = lettere_semplici(testo + p, lettere + n, a - p);
            p += k;
            n += static_cast<int>(k);
            if (k == 16)
                continue;
        }
        if (p == a)
            return n;
        int c = testo[p++];
        if (c >= 0x80)
            c = carattere_alto(testo, c, &p, a);
        if (c == CARATTERE_ASSENTE)
            return 0;
        if (!lettera(static_cast<unsigned char>(c)))
            break;
        if (n == LETTERE_MASSIME)
            return 0;
        lettere[n++] = static_cast<char>(c);
    }
    while (p < a) {
        int c = testo[p++];
        if (c >= 0x80)
            c = carattere_alto(testo, c, &p, a);
        if (c == CARATTERE_ASSENTE || lettera(static_cast<unsigned char>(c)))
            return 0;
    }
    return n;
}

// A line with a byte above 0x7F, word w; once read as UTF-8 characters,
// how many letters it has and where they lie in the block of such letters
// (after its offset, TESTA bytes; NESSUNA until then).
struct riga_alta {
    unsigned int w;
    int n;
    size_t dove;
};

// Those lines, and their letters as they will follow the text.
struct righe_alte {
    std::vector<riga_alta> righe;
    std::vector<char> blocco;
    unsigned int massimo;  // the longest of them read a byte at a time
    bool subito;           // each one read as UTF-8 as it is met, while the file may be
};

// Reads line r, from `da` to its line feed at `a`, as UTF-8 characters into the block.
static void converti_alta(riga_alta* r, size_t da, size_t a, std::vector<char>* blocco)
{
    char letta[TESTA + LETTERE_MASSIME];
    prepara_latine();
    r->n = converti_riga(da, a, letta);
    r->dove = blocco->size() + TESTA;
    blocco->insert(blocco->end(), letta, letta + TESTA + r->n);
}

// The letters of the line from `da` to its line feed at `a`, read a byte at
// a time: its first ones, when only non-letters follow them (0 otherwise,
// or when they are too many).
static int lettere_a_byte(const unsigned char* testo, size_t da, size_t a)
{
    size_t k = da;
    while (k < a && lettera(testo[k]))
        k++;
    for (size_t q = k; q < a; q++)
        if (lettera(testo[q]))
            return 0;
    return k - da <= static_cast<size_t>(LETTERE_MASSIME) ? static_cast<int>(k - da) : 0;
}

// Word w, a line with some letter after a non-letter or a byte above 0x7F,
// from `da` to its line feed at `a` (its bytes still at hand): its length
// read a byte at a time goes to lunghezze[w]; one with a high byte is noted
// in `alte`, and read as UTF-8 at once while the file may be UTF-8 (its
// length a byte at a time is then left for misura_parole to find should
// the file prove not to be). Returns the length for the longest of the
// other lines (0 for one with a high byte).
__attribute__((noinline, cold)) static unsigned int riga_strana(const unsigned char* testo, unsigned int w,
                                                                size_t da, size_t a, signed char* lunghezze,
                                                                righe_alte* alte, const esame_codifica* esame)
{
    if (std::find_if(testo + da, testo + a, [](unsigned char c) { return c >= 0x80; }) == testo + a) {
        const int n = lettere_a_byte(testo, da, a);
        lunghezze[w] = static_cast<signed char>(n);
        return static_cast<unsigned int>(n);
    }
    alte->righe.push_back({w, 0, NESSUNA});
    if (alte->subito && (codifica_forzata == CODIFICA_UTF8 || esame->utf8_valido)) {
        converti_alta(&alte->righe.back(), da, a, &alte->blocco);
        lunghezze[w] = 0;
        return 0;
    }
    const int n = lettere_a_byte(testo, da, a);
    lunghezze[w] = static_cast<signed char>(n);
    alte->massimo = std::max(alte->massimo, static_cast<unsigned int>(n));
    return 0;
}

// The lines riga_strana read as UTF-8 at once, of a file that proved not to
// be: their lengths read a byte at a time. Returns the longest.
static unsigned int misura_a_byte(const righe_alte& alte)
{
    unsigned int massimo = 0;
    for (const riga_alta& r : alte.righe)
        if (r.dove != NESSUNA) {
            size_t da = posti_propri[r.w];
            int n = lettere_a_byte(testo_letto, da, da + lunghezza_riga(da) - 1);
            lunghezze_proprie[r.w] = static_cast<signed char>(n);
            massimo = std::max(massimo, static_cast<unsigned int>(n));
        }
    return massimo;
}

// Whether the high bytes of the 64 at p, those in `alti`, are all two-byte
// characters whole within them: a lead from C2 to DF, then one continuation.
static bool solo_coppie(const unsigned char* p, uint64_t alti)
{
    uint64_t guide = 0, seguiti = 0;
#if VETTORI_SSE2
    // Signed, the high bytes are below the ASCII ones: 80 to BF below C0.
    const __m128i c1 = _mm_set1_epi8(static_cast<char>(0xC1)), e0 = _mm_set1_epi8(static_cast<char>(0xE0)),
                  c0 = _mm_set1_epi8(static_cast<char>(0xC0));
    for (int k = 0; k < 4; k++) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i g = _mm_and_si128(_mm_cmpgt_epi8(v, c1), _mm_cmplt_epi8(v, e0));
        guide |= uint64_t(static_cast<uint16_t>(_mm_movemask_epi8(g))) << (16 * k);
        seguiti |= uint64_t(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v, c0)))) << (16 * k);
    }
#else
    for (int k = 0; k < 64; k++) {
        guide |= uint64_t(p[k] >= 0xC2 && p[k] <= 0xDF) << k;
        seguiti |= uint64_t(p[k] >= 0x80 && p[k] <= 0xBF) << k;
    }
#endif
    guide &= alti;  // the ASCII bytes are above C1 too, and those past the stretch are not its
    seguiti &= alti;
    return (guide | seguiti) == alti && seguiti == guide << 1 && !(guide >> 63);
}

// One stretch of the text, scanned on a thread of its own when the text is
// big: bytes da to a (from a line's start to just after a line feed, or to
// the text's end), its first word, its line feeds, the longest of its lines
// without a high byte, its own part of the encoding's detection and its
// lines with a high byte.
struct tratto_testo {
    size_t da, a;
    unsigned int primo, righe, massimo;
    esame_codifica esame;
    righe_alte alte;
};

static std::vector<tratto_testo> tratti;  // the text's, from conta_righe to misura_parole
const size_t BYTE_PER_TRATTO_PREDEFINITI = size_t(8) << 20;
const unsigned int TRATTI_MASSIMI = 16;
size_t dizionario_byte_per_tratto = BYTE_PER_TRATTO_PREDEFINITI;

// Every line's start and length in the stretch (read a byte at a time for
// those with a high byte, see riga_strana); the longest of the others goes
// to q->massimo. The encoding's detection is fed on the way: only the blocks
// with a high byte, or with a sequence running on into them, can tell it anything.
__attribute__((noinline)) static void scandisci(tratto_testo* q)
{
    const unsigned char* const testo = testo_letto;
    signed char* const lunghezze = lunghezze_proprie;
    uint64_t* const posti = posti_propri;
    esame_codifica* const esame = &q->esame;
    righe_alte* const alte = &q->alte;
    const size_t byte = q->a;
    size_t inizio = q->da;       // the first byte of the line under way
    size_t prima_non = NESSUNA;  // its first non-letter, when met in an earlier block
    bool strana = false;     // whether it has a letter after a non-letter or a high byte so far
    uint64_t lettera_prima = 0, capo_prima = 1;  // the byte before the block: a letter, a line feed
    unsigned int w = q->primo, massimo = 0;
    // Every line feed of the text is a word's: the table has room for them all.
    for (size_t b = q->da; b < byte; b += 64) {
        uint64_t lettere, a_capo, alti;
        maschere(testo + b, &lettere, &a_capo, &alti);
        if (byte - b < 64) {
            // The next stretch's bytes (past the text's end, zeros) are not this one's.
            const uint64_t dentro = (uint64_t(1) << (byte - b)) - 1;
            lettere &= dentro;
            a_capo &= dentro;
            alti &= dentro;
        }
        const bool in_sospeso = esame->utf8_valido && esame->continuazioni > 0;
        // Once the examination is saturated, a block whose high bytes are
        // all whole two-byte characters tells it nothing new.
        const bool da_esaminare =
            in_sospeso || (alti != 0 && !(esame_saturo(esame) && solo_coppie(testo + b, alti)));
        if (__builtin_expect(da_esaminare, 0)) {
            // From the first high byte to the byte after the last one, or on
            // from the start while a sequence runs on into the block.
            size_t da = in_sospeso ? 0 : static_cast<size_t>(__builtin_ctzll(alti));
            size_t fine = std::min<size_t>(alti ? std::min(65 - __builtin_clzll(alti), 64) : 1, byte - b);
            if (da < fine)
                esamina(esame, testo + b + da, fine - da);
        }
        // A letter whose byte before is a non-letter other than a line feed.
        uint64_t segni = (lettere & ~(lettere << 1 | lettera_prima) & ~(a_capo << 1 | capo_prima)) | alti;
        lettera_prima = lettere >> 63;
        capo_prima = a_capo >> 63;
        uint64_t non = ~lettere;  // from the line under way on
        while (a_capo) {
            const uint64_t fino_a = a_capo ^ (a_capo - 1);  // up to the line feed, itself included
            const size_t fine = b + static_cast<size_t>(__builtin_ctzll(a_capo));
            a_capo &= a_capo - 1;
            strana |= (segni & fino_a) != 0;
            segni &= ~fino_a;
            // A plain line is letters, then non-letters: its length is where they begin.
            size_t k = prima_non != NESSUNA ? prima_non : b + static_cast<size_t>(__builtin_ctzll(non));
            non &= ~fino_a;
            unsigned int n = k - inizio <= static_cast<size_t>(LETTERE_MASSIME) ? static_cast<unsigned int>(k - inizio) : 0;
            if (__builtin_expect(strana, 0))
                n = riga_strana(testo, w, inizio, fine, lunghezze, alte, esame);
            else
                lunghezze[w] = static_cast<signed char>(n);
            massimo = std::max(massimo, n);
            posti[w++] = inizio;
            inizio = fine + 1;
            prima_non = NESSUNA;
            strana = false;
        }
        strana |= segni != 0;
        if (prima_non == NESSUNA && non)
            prima_non = b + static_cast<size_t>(__builtin_ctzll(non));
    }
    q->massimo = massimo;
}

static void conta_tratto(tratto_testo* q)
{
    q->righe = conta_righe_in(q->da, q->a);
}

// Runs `lavoro` on every stretch, each on a thread of its own but the first.
static void su_ogni_tratto(void (*lavoro)(tratto_testo*))
{
    struct compito {
        void (*lavoro)(tratto_testo*);
    } uno = {lavoro};
    su_ogni_filo(tratti.size(), [](void* d, size_t k) { static_cast<compito*>(d)->lavoro(&tratti[k]); }, &uno);
}

// How many stretches, each for a thread of its own, the text's work is cut
// into: one unless the text is big.
static size_t quanti_tratti()
{
    size_t quanti = dizionario_byte_per_tratto ? byte_letti / dizionario_byte_per_tratto : 0;
    return std::max<size_t>(1, std::min<size_t>({quanti, processori(), TRATTI_MASSIMI}));
}

// The text cut into stretches, each ending just after a line feed (the last
// at the text's end).
static void dividi_testo()
{
    const size_t quanti = quanti_tratti();
    tratti.assign(quanti, tratto_testo{});
    size_t da = 0;
    for (size_t k = 0; k < quanti; k++) {
        size_t a = byte_letti;
        if (k + 1 < quanti) {
            size_t dove = std::max(da, byte_letti * (k + 1) / quanti);
            const void* capo = dove < byte_letti ? memchr(testo_letto + dove, '\n', byte_letti - dove) : nullptr;
            a = capo ? static_cast<size_t>(static_cast<const unsigned char*>(capo) - testo_letto) + 1 : byte_letti;
        }
        tratti[k].da = da;
        tratti[k].a = a;
        da = a;
    }
}

// Line feeds in the text: the number of words (each stretch's, counted on
// threads of their own when the text is big, give each its first word).
static unsigned int conta_righe()
{
    dividi_testo();
    su_ogni_tratto(conta_tratto);
    unsigned int w = 0;
    for (tratto_testo& q : tratti) {
        q.primo = w;
        w += q.righe;
    }
    return w;
}

// Each stretch's lines with a high byte, read as UTF-8 where they were not
// yet, their letters after the text; 0 when memory runs out. Returns the
// longest of them.
static int letture_alte(unsigned int* massimo)
{
    size_t dove = byte_letti + SPAZIO_DOPO;
    for (tratto_testo& q : tratti) {
        righe_alte& alte = q.alte;
        if (alte.righe.empty())
            continue;
        for (riga_alta& r : alte.righe)
            if (r.dove == NESSUNA) {
                size_t da = posti_propri[r.w];
                converti_alta(&r, da, da + lunghezza_riga(da) - 1, &alte.blocco);
            }
        size_t da = scrivi_nel_testo(dove, alte.blocco.data(), alte.blocco.size());
        if (da == 0)
            return 0;
        for (const riga_alta& r : alte.righe) {
            lunghezze_proprie[r.w] = static_cast<signed char>(r.n);
            posti_propri[r.w] = da + r.dove;
            *massimo = std::max(*massimo, static_cast<unsigned int>(r.n));
        }
        dove = da + alte.blocco.size();
    }
    byte_lettere = dove;
    return 1;
}

// Lengths and letters of every word, in one scan of the text (by stretches
// on threads of their own when it is big); the lines with a high byte get
// letters of their own after the text when the file is read as UTF-8 characters.
static int misura_parole()
{
    const bool subito = codifica_forzata == CODIFICA_UTF8 || codifica_forzata < 0;
    if (subito)
        adotta_codifica_data(CODIFICA_UTF8);  // the grid's letters they are read into
    prepara_latine();  // before any thread reads the table
    for (tratto_testo& q : tratti) {
        q.alte = {{}, {}, 0, subito};
        inizia_esame(&q.esame);
        q.alte.righe.reserve(4096);
        // Room for what such lines usually take: the block is not copied as it grows.
        q.alte.blocco.reserve(std::max<size_t>(65536, (q.a - q.da) / 4));
    }
    su_ogni_tratto(scandisci);
    unsigned int massimo = 0;
    for (const tratto_testo& q : tratti) {
        unisci_utf8(&q.esame);
        massimo = std::max(massimo, q.massimo);
    }
    adotta_codifica();
    byte_lettere = byte_letti + SPAZIO_DOPO;
    int esito = 1;
    if (dizionario_utf8)
        esito = letture_alte(&massimo);
    else
        for (const tratto_testo& q : tratti)
            massimo = std::max({massimo, q.alte.massimo, misura_a_byte(q.alte)});
    tratti.clear();
    if (!esito)
        return 0;
    maxlung = massimo;
    lettere_base = reinterpret_cast<const char*>(testo_letto);
    inizio_testo = 0;
    return 1;
}

static int alloca_tabella()
{
    lunghezza = lunghezze_proprie = static_cast<signed char*>(blocco_nuovo(numeroparole));
    parola = posti_propri = static_cast<uint64_t*>(blocco_nuovo(numeroparole * sizeof(uint64_t)));
    lunghezze_allocate = posti_allocati = numeroparole;
    return lunghezza && parola;
}

void scrivi_memoria_insufficiente()
{
    scrivi_console("\nMemoria insufficiente per caricare il dizionario.\n");
}

// What the tables depend on besides the dictionary: their layout (the index
// keeps its own budget beside its sections).
static uint64_t parametri_tabelle()
{
    const uint64_t p[] = {4, sizeof(unsigned int), static_cast<uint64_t>(LETTERE_MASSIME)};
    return impronta_byte(p, sizeof p);
}

int chiave_tabelle(int fd, chiave_cache* k)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return 0;
    *k = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
              static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
              static_cast<int64_t>(st.st_mtim.tv_nsec), parametri_tabelle()};
    return 1;
}

static int prendi_chiave(int fd)
{
    return chiave_tabelle(fd, &chiave);
}

// A byte of the text that would be read as a letter though it is a control
// character: DEL, and in a Latin-1 grid the C1 controls. (C0 controls are
// never letters, and code page 437 has letters from 0x80 on.)
static bool controllo_come_lettera(unsigned char c)
{
    return c == 0x7F || (c >= 0x80 && c < 0xA0 && codifica_dizionario == CODIFICA_LATIN1);
}

// The lines of the n bytes of `testo` holding such a byte: with `azzera`
// (tables of our own) each is made a word never placed. Returns how many;
// -1, without `azzera`, when one of them is a word that can be placed (a
// table made before such lines were left out).
static long righe_di_controllo(const unsigned char* testo, size_t n, bool azzera)
{
    const bool latina = codifica_dizionario == CODIFICA_LATIN1;
    // Most dictionaries have none: one quick look over the text tells.
    if (!memchr(testo, 0x7F, n) && !(latina && std::any_of(testo, testo + n, controllo_come_lettera)))
        return 0;
    long quante = 0;
    for (size_t da = 0, w = 0; da < n && w < righe_del_file; w++) {
        const void* a_capo = memchr(testo + da, '\n', n - da);
        const size_t a = a_capo ? static_cast<size_t>(static_cast<const unsigned char*>(a_capo) - testo) : n;
        if (std::any_of(testo + da, testo + a, controllo_come_lettera)) {
            quante++;
            if (azzera)
                lunghezze_proprie[w] = 0;
            else if (lunghezza[w] > 0)
                return -1;
        }
        da = a + 1;
    }
    return quante;
}

static void scrivi_controlli(long quante)
{
    if (quante > 0)
        scrivi_console("\nRighe del dizionario con caratteri di controllo, mai usate: %ld.\n", quante);
}

static void scrivi_conteggio()
{
    // The figure has always been one less than the lines; an empty file has none.
    scrivi_console("\nNel file del dizionario ho trovato %u parole.\n",
                   numeroparole > 0 ? numeroparole - 1 : 0);
}

// The text read: 1, or 0 after telling the user why not.
static int leggi_testo(const char* nome, int fd)
{
    int letto = leggi_tutto(fd);
    if (letto == 0)
        scrivi_console("\nNon riesco a leggere il file \"%s\".\n", nome);
    else if (letto < 0)
        scrivi_memoria_insufficiente();
    return letto > 0;
}

// What the load tells the user of a table made, after its count: its lines
// never used; 0 when it has no word that can be placed.
static int scrivi_tabella_fatta()
{
    scrivi_controlli(controlli_letti);
    if (maxlung < 4) {
        scrivi_console("\nIl dizionario non ha parole di almeno quattro lettere.\n");
        return 0;
    }
    return 1;
}

// The text read measured. 1 when the table is loaded, 0 after telling
// the user why not.
static int dal_testo()
{
    numeroparole = righe_del_file = conta_righe();
    inizia_utf8();
    // The table is measured before the count is told, which the encoding must not wait for.
    int misurata = numeroparole > 0 && alloca_tabella() ? misura_parole() : -1;
    tratti.clear();
    if (misurata < 0) {
        osserva_utf8(testo_letto, byte_letti);
        adotta_codifica();
    }
    scrivi_conteggio();
    if (numeroparole == 0) {
        scrivi_console("\nIl dizionario non contiene nessuna riga terminata da un a capo.\n");
        return 0;
    }
    if (misurata != 1) {
        scrivi_memoria_insufficiente();
        return 0;
    }
    controlli_letti = righe_di_controllo(testo_letto, byte_letti, true);
    if (controlli_letti > 0)  // the longest word may have been one of them
        maxlung = static_cast<unsigned int>(*std::max_element(lunghezza, lunghezza + numeroparole));
    return scrivi_tabella_fatta();
}

static void rendi_tabella();

// A section of the open cache holding exactly `quanti` items of `grande`
// bytes (any number of them when quanti is NESSUNA); null when it has not.
static const unsigned char* sezione_di(int i, size_t quanti, size_t grande, size_t* n)
{
    size_t byte = 0;
    const void* d = sezione(i, &byte);
    *n = byte / grande;
    if (byte % grande != 0 || (quanti != NESSUNA && *n != quanti) || (!d && byte > 0))
        return nullptr;
    static const unsigned char vuota[1] = {0};
    return d ? static_cast<const unsigned char*>(d) : vuota;
}

// Every word's line start from the lines' lengths kept (a byte each, the
// long ones in pairs after), and its letters' count from `kept`: 1 when the
// lines cover the text line by line, each ending at a line feed (and the
// text has no other), every word's letters fit in its line before its line
// feed (the words read as UTF-8 are checked against their own letters
// after), and the longest is `massimo`.
static int posti_e_lunghezze(const unsigned char* righe, const uint64_t* lunghe, size_t quante_lunghe,
                             const unsigned char* kept, uint64_t massimo)
{
    // Held in locals: the bytes written could be anything to the compiler.
    uint64_t* const posti = posti_propri;
    const unsigned char* const testo = testo_letto;
    const unsigned int parole = righe_del_file;
    const size_t letti = byte_letti;
    size_t inizio = 0, k = 0;
    unsigned int piu_lunga = 0;
    bool fuori = false;  // some count runs past its line, or is no length (0x80 up)
    for (unsigned int w = 0; w < parole; w++) {
        size_t salto = righe[w];
        if (__builtin_expect(salto == 0, 0)) {
            if (k == quante_lunghe || lunghe[2 * k] != w || lunghe[2 * k + 1] == 0 || lunghe[2 * k + 1] > letti)
                return 0;
            salto = static_cast<size_t>(lunghe[2 * k++ + 1]);
        }
        posti[w] = inizio;
        inizio += salto;
        if (inizio > letti || testo[inizio - 1] != '\n')
            return 0;
        const unsigned int n = kept[w];
        fuori |= n >= std::min<size_t>(salto, 0x80);
        piu_lunga = std::max(piu_lunga, n);
    }
    if (fuori || k != quante_lunghe || piu_lunga != massimo || conta_righe_in(0, letti) != parole)
        return 0;
    memcpy(lunghezze_proprie, kept, parole);
    maxlung = piu_lunga;
    return 1;
}

// The letters of the words read as UTF-8, put after the text as the scan
// puts them, and those words pointed at them: 1 when each word's letters lie
// in them after its own line's start.
static int lettere_dalle_alte(const uint64_t* alte, size_t quante, const unsigned char* lettere, size_t n)
{
    byte_lettere = byte_letti + SPAZIO_DOPO;
    if (quante == 0)
        return n == 0;
    if (codifica_dizionario != CODIFICA_UTF8)
        return 0;
    const size_t da = scrivi_nel_testo(byte_lettere, lettere, n);
    if (da == 0)
        return 0;
    for (size_t k = 0; k < quante; k++) {
        const uint64_t w = alte[2 * k], dove = alte[2 * k + 1];
        uint64_t inizio;
        if (w >= righe_del_file || (k > 0 && w <= alte[2 * k - 2]) || dove < TESTA || dove > n ||
            static_cast<size_t>(lunghezza[w]) > n - dove)
            return 0;
        memcpy(&inizio, lettere + dove - TESTA, TESTA);
        if (inizio != posti_propri[w])
            return 0;
        posti_propri[w] = da + dove;
    }
    byte_lettere = da + n;
    return 1;
}

// Word w's letters as the scan makes them from its line, `da` to its line
// feed at `a`: read a byte at a time, or as UTF-8 characters into `lettere`
// (after the line's offset) when `alta`; none on a line with a control
// character read as a letter.
static int lunghezza_della_riga(size_t da, size_t a, bool alta, char* lettere)
{
    const int n = alta ? converti_riga(da, a, lettere) : lettere_a_byte(testo_letto, da, a);
    return std::any_of(testo_letto + da, testo_letto + a, controllo_come_lettera) ? 0 : n;
}

const unsigned int PAROLE_CONTROLLATE = 1024;  // words of a kept table read again from their lines

// Every word of a small table, and an even sample of a big one's, made again
// from its line as the scan makes it: 1 when each is the one kept (its
// letters, and for a UTF-8 file whether it was read as such).
static int parole_rilette()
{
    prepara_latine();
    const unsigned int passo = std::max(1u, righe_del_file / PAROLE_CONTROLLATE);
    char letta[TESTA + LETTERE_MASSIME];
    for (unsigned int w = 0; w < righe_del_file; w += passo) {
        const size_t da = inizio_riga(w), a = da + lunghezza_riga(da) - 1;
        const bool alta = dizionario_utf8 && std::any_of(testo_letto + da, testo_letto + a,
                                                         [](unsigned char c) { return c >= 0x80; });
        if (alta != (parola[w] > byte_letti))
            return 0;
        const int n = lunghezza_della_riga(da, a, alta, letta);
        if (n != lunghezza[w] || (alta && memcmp(letta + TESTA, lettere_di(w), static_cast<size_t>(n)) != 0))
            return 0;
    }
    return 1;
}

// The table made from the open cache file's sections, for the text read,
// without scanning it: 1 when made; 0 when the file was not written for this
// very text (its size and fingerprint) or its table does not stand up.
static int tabella_dalla_cache()
{
    size_t n = 0, lunghe = 0, alte = 0, lettere = 0;
    const unsigned char* d = sezione_di(SEZ_DATI, 1, sizeof(dati_tabella), &n);
    dati_tabella dati;
    if (!d)
        return 0;
    memcpy(&dati, d, sizeof dati);
    if (dati.testo != byte_letti || dati.impronta != impronta_testo())
        return 0;
    if (dati.parole == 0 || dati.parole > byte_letti || dati.codifica > CODIFICA_UTF8 ||
        dati.controlli > dati.parole)
        return 0;
    const unsigned char* righe = sezione_di(SEZ_RIGHE, dati.parole, 1, &n);
    const unsigned char* kept = sezione_di(SEZ_LUNGHEZZE, dati.parole, 1, &n);
    const unsigned char* l = sezione_di(SEZ_RIGHE_LUNGHE, NESSUNA, 2 * sizeof(uint64_t), &lunghe);
    const unsigned char* a = sezione_di(SEZ_ALTE, NESSUNA, 2 * sizeof(uint64_t), &alte);
    const unsigned char* lettere_alte = sezione_di(SEZ_LETTERE_ALTE, NESSUNA, 1, &lettere);
    numeroparole = righe_del_file = static_cast<unsigned int>(dati.parole);
    if (!righe || !kept || !l || !a || !lettere_alte || !alloca_tabella())
        return 0;
    adotta_codifica_data(static_cast<int>(dati.codifica));
    if (!posti_e_lunghezze(righe, reinterpret_cast<const uint64_t*>(l), lunghe, kept, dati.massimo) ||
        !lettere_dalle_alte(reinterpret_cast<const uint64_t*>(a), alte, lettere_alte, lettere))
        return 0;
    lettere_base = reinterpret_cast<const char*>(testo_letto);
    inizio_testo = 0;
    if (!parole_rilette())
        return 0;
    controlli_letti = static_cast<long>(dati.controlli);
    return 1;
}

// The table as the open cache file gives it, and its count told: 1 when it
// did; 0 when the text must be scanned, the file removed (it was not
// written for this text, or is found wanting) to be rebuilt by this run.
static int dalla_cache()
{
    if (tabella_dalla_cache()) {
        scrivi_conteggio();
        return 1;
    }
    rendi_tabella();
    scarta_cache();
    chiudi_cache();
    return 0;
}

int carica_dizionario(const char* nome, FILE* flusso)
{
    libera_parole();
    chiudi_dizionario();
    flusso_dizionario = flusso;
    maxlung = 0;
    numeroparole = 0;
    da_cache = false;
    int fd = fileno(flusso);
    inizio_file = lseek(fd, 0, SEEK_CUR);
    chiave_pronta = cache_attiva && prendi_chiave(fd);
    if (!leggi_testo(nome, fd))
        return 0;
    // A cache file of this very text (by its fingerprint) gives the table
    // without a scan, and lends the search its index.
    if (chiave_pronta && apri_cache(&chiave) && dalla_cache()) {
        da_cache = true;
        return scrivi_tabella_fatta();
    }
    return dal_testo();
}

int tabella_salvabile()
{
    return cache_attiva && chiave_pronta && lunghezza && parola;
}

// The table's own sections, as tabella_dalla_cache reads them back, made
// by the cache's writer: they are only needed by the file.
static std::vector<unsigned char> righe_scritte;
static std::vector<uint64_t> lunghe_scritte, alte_scritte;
static bool sezioni_pronte = false;  // made for the table loaded

// Where word w's line starts, for a word read as UTF-8 (its letters follow the text).
static size_t inizio_riga_alta(unsigned int w)
{
    uint64_t inizio;
    memcpy(&inizio, lettere_di(w) - TESTA, TESTA);
    return static_cast<size_t>(inizio);
}

// The table's own sections made, once for the table loaded.
static void prepara_sezioni_tabella()
{
    if (sezioni_pronte)
        return;
    // Held in locals: the bytes written could be anything to the compiler.
    const unsigned int n = righe_del_file;
    const uint64_t* const posti = parola;
    const size_t letti = byte_letti, dopo = byte_letti + SPAZIO_DOPO;  // the converted letters start there
    righe_scritte.resize(n);
    unsigned char* const righe = righe_scritte.data();
    lunghe_scritte.clear();
    alte_scritte.clear();
    size_t inizio = 0;  // word w's line start
    for (unsigned int w = 0; w < n; w++) {
        size_t prossima;
        if (w + 1 == n)
            prossima = inizio + lunghezza_riga(inizio);
        else if (posti[w + 1] <= letti)
            prossima = static_cast<size_t>(posti[w + 1]);
        else
            prossima = inizio_riga_alta(w + 1);
        const size_t salto = prossima - inizio;
        righe[w] = static_cast<unsigned char>(salto < 256 ? salto : 0);
        if (__builtin_expect(salto >= 256, 0)) {
            lunghe_scritte.push_back(w);
            lunghe_scritte.push_back(salto);
        }
        if (posti[w] > letti) {
            alte_scritte.push_back(w);
            alte_scritte.push_back(posti[w] - dopo);
        }
        inizio = prossima;
    }
    sezioni_pronte = true;
}

// The table's sections, its data (the text's fingerprint among them) first.
static void sezioni_della_tabella(sezione_cache* sezioni)
{
    prepara_sezioni_tabella();
    static dati_tabella dati;
    dati = {numeroparole, maxlung, static_cast<uint64_t>(codifica_dizionario), byte_letti, impronta_testo(),
            static_cast<uint64_t>(controlli_letti)};
    sezioni[SEZ_DATI] = {&dati, sizeof dati};
    const size_t dopo = byte_letti + SPAZIO_DOPO;
    const unsigned int n = righe_del_file;
    sezioni[SEZ_RIGHE] = {righe_scritte.data(), n};
    sezioni[SEZ_RIGHE_LUNGHE] = {lunghe_scritte.data(), lunghe_scritte.size() * sizeof(uint64_t)};
    sezioni[SEZ_LUNGHEZZE] = {lunghezza, n};
    sezioni[SEZ_ALTE] = {alte_scritte.data(), alte_scritte.size() * sizeof(uint64_t)};
    sezioni[SEZ_LETTERE_ALTE] = {lettere_base + dopo, byte_lettere - dopo};
}

void scrivi_tabelle(const sezione_cache* sezioni)
{
    static sezione_cache tutte[SEZIONI_CACHE];
    std::copy(sezioni, sezioni + SEZIONI_CACHE, tutte);
    sezioni_della_tabella(tutte);
    scrivi_cache(&chiave, tutte);
}

size_t inizio_riga(unsigned int w)
{
    if (parola[w] - inizio_testo <= byte_letti)
        return static_cast<size_t>(parola[w] - inizio_testo);
    return inizio_riga_alta(w);
}

unsigned int prossimo_segnato(const unsigned char* segni, unsigned int n, unsigned int da)
{
    while (da < n && (da & 7))
        if (segni[da++])
            return da - 1;
    for (uint64_t otto; da + 8 <= n; da += 8) {
        memcpy(&otto, segni + da, 8);
        if (otto)
            break;
    }
    while (da < n && !segni[da])
        da++;
    return da;
}

// 1 when the file is still the size and age it had when reading began.
static int dizionario_invariato(const struct stat& ora)
{
    return ora.st_size == dimensione_letta && ora.st_mtim.tv_sec == modifica_letta.tv_sec &&
           ora.st_mtim.tv_nsec == modifica_letta.tv_nsec;
}

// Word w's line as the file holds it now, against the text read: a COPIA_ code.
static int riga_invariata(int fd, unsigned int w)
{
    static char riga[4096];
    size_t da = inizio_riga(w), n = lunghezza_riga(da);
    for (size_t fatti = 0; fatti < n;) {
        size_t k = n - fatti < sizeof riga ? n - fatti : sizeof riga;
        ssize_t letti = leggi_a(fd, riga, k, inizio_file + static_cast<off_t>(da + fatti));
        if (letti < 0)
            return COPIA_ILLEGGIBILE;
        if (letti == 0 || memcmp(riga, testo_letto + da + fatti, static_cast<size_t>(letti)) != 0)
            return COPIA_CAMBIATO;
        fatti += static_cast<size_t>(letti);
    }
    return COPIA_RIUSCITA;
}

int copia_righe(const unsigned char* scelte, FILE* uscita)
{
    struct stat ora;
    if (!flusso_dizionario || fstat(fileno(flusso_dizionario), &ora) != 0)
        return COPIA_CAMBIATO;
    // Only a regular file can be told again; what a pipe gave is all there is.
    const bool confronta = S_ISREG(ora.st_mode) && inizio_file >= 0;
    if (confronta && !dizionario_invariato(ora))
        return COPIA_CAMBIATO;
    // Most words are not chosen.
    for (unsigned int w = prossimo_segnato(scelte, righe_del_file, 0); w < righe_del_file;
         w = prossimo_segnato(scelte, righe_del_file, w + 1)) {
        // The chosen lines are few: each is read again to be sure it still holds what was loaded.
        int esito = confronta ? riga_invariata(fileno(flusso_dizionario), w) : COPIA_RIUSCITA;
        if (esito != COPIA_RIUSCITA)
            return esito;
        size_t da = inizio_riga(w);
        fwrite(testo_letto + da, 1, lunghezza_riga(da), uscita);
    }
    return COPIA_RIUSCITA;
}

void chiudi_dizionario()
{
    if (flusso_dizionario)
        fclose(flusso_dizionario);
    flusso_dizionario = nullptr;
}

void preleva(char* buffer, int n, unsigned int w)
{
    memcpy(buffer, lettere_di(w), n);
}

// A table changed after its load is no longer the text's own: no cache file
// serves it, nor is one written for it.
static void tabella_cambiata()
{
    da_cache = false;
    chiave_pronta = false;
}

// The added words' letters follow everything in the text's own buffer.
int aggiungi_parole(const std::vector<std::string>& nuove)
{
    if (!lunghezze_proprie)
        return 0;
    tabella_cambiata();
    const unsigned int n = numeroparole + static_cast<unsigned int>(nuove.size());
    void* l = blocco_ridimensionato(lunghezze_proprie, lunghezze_allocate, n);
    if (!l)
        return 0;
    lunghezza = lunghezze_proprie = static_cast<signed char*>(l);
    lunghezze_allocate = n;
    void* p = blocco_ridimensionato(posti_propri, posti_allocati * sizeof(uint64_t), n * sizeof(uint64_t));
    if (!p)
        return 0;
    parola = posti_propri = static_cast<uint64_t*>(p);
    posti_allocati = n;
    std::string blocco;
    for (const std::string& nuova : nuove)
        blocco += nuova;
    size_t da = scrivi_nel_testo(byte_lettere, blocco.data(), blocco.size());
    if (da == 0 && !blocco.empty())
        return 0;
    lettere_base = reinterpret_cast<const char*>(testo_letto);
    for (const std::string& nuova : nuove) {
        lunghezze_proprie[numeroparole] = static_cast<signed char>(nuova.size());
        posti_propri[numeroparole++] = da;
        da += nuova.size();
    }
    byte_lettere += blocco.size();
    return 1;
}

unsigned int parole_del_file()
{
    return righe_del_file;
}

void escludi_parola(unsigned int w)
{
    if (!lunghezze_proprie)
        return;
    tabella_cambiata();
    lunghezze_proprie[w] = 0;
}

// The word table given back (not the text).
static void rendi_tabella()
{
    rendi_blocco(lunghezze_proprie, lunghezze_allocate);
    rendi_blocco(posti_propri, posti_allocati * sizeof(uint64_t));
    lunghezze_allocate = posti_allocati = 0;
    lunghezze_proprie = nullptr;
    posti_propri = nullptr;
    lunghezza = nullptr;
    parola = nullptr;
    lettere_base = nullptr;
    sezioni_pronte = false;
}

void libera_parole()
{
    rendi_tabella();
    libera_testo();
    impronta_pronta = false;
    chiudi_cache();
}

void azzera_dizionario()
{
    dizionario_byte_per_tratto = BYTE_PER_TRATTO_PREDEFINITI;
    righe_del_file = 0;
    libera_parole();
    chiudi_dizionario();
    numeroparole = 0;
    maxlung = 0;
    da_cache = false;
    chiave_pronta = false;
}

int tabelle_da_cache()
{
    return da_cache;
}

// Big blocks of memory: large pages asked for where they pay, shared by the blocks cut from one reservation.
#include "platform/memoria.h"
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

const size_t PAGINA_GRANDE = size_t(2) << 20;

void pagine_grandi(void* p, size_t n)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t grande = PAGINA_GRANDE;
    if (!p || n < 4 * grande)
        return;  // a few faults more or less: not worth a system call
    uintptr_t da = (reinterpret_cast<uintptr_t>(p) + grande - 1) & ~(grande - 1);
    uintptr_t a = (reinterpret_cast<uintptr_t>(p) + n) & ~(grande - 1);
    if (a > da)
        madvise(reinterpret_cast<void*>(da), a - da, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

static size_t in_pagine_grandi(size_t n)
{
    return (n + PAGINA_GRANDE - 1) / PAGINA_GRANDE * PAGINA_GRANDE;
}

// A mapping of whole large pages, aligned to them: more is mapped and the
// ends cut off.
static void* mappa_allineata(size_t n)
{
    const size_t lungo = in_pagine_grandi(n);
    void* p = mmap(nullptr, lungo + PAGINA_GRANDE, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    char* inizio = static_cast<char*>(p);
    char* allineato = reinterpret_cast<char*>(
        (reinterpret_cast<uintptr_t>(inizio) + PAGINA_GRANDE - 1) & ~uintptr_t(PAGINA_GRANDE - 1));
    if (allineato > inizio)
        munmap(inizio, static_cast<size_t>(allineato - inizio));
    size_t dopo = static_cast<size_t>(inizio + lungo + PAGINA_GRANDE - (allineato + lungo));
    if (dopo > 0)
        munmap(allineato + lungo, dopo);
#ifdef MADV_HUGEPAGE
    madvise(allineato, lungo, MADV_HUGEPAGE);
#endif
    return allineato;
}

// The quarry: one reservation, on large pages, that big blocks are cut from
// one after the other. Its blocks are kept in the order cut; the room of one
// given back is cut again once every block after it has gone too.
struct pezzo_cava {
    size_t inizio, byte;  // from the reservation's start; byte in whole 4 KB pages
    bool vivo;
};
const int PEZZI_CAVA = 256;
static std::atomic<char*> inizio_cava{nullptr};  // read without the lock by nella_cava
static char* cava = nullptr;                      // the same, for the code under the lock
static bool cava_provata = false;
static size_t cima = 0;     // where the next block is cut
static size_t toccati = 0;  // past this nothing has been handed out since the pages were last given back
static pezzo_cava pezzi[PEZZI_CAVA];
static int quanti_pezzi = 0;
static pthread_mutex_t chiave_cava = PTHREAD_MUTEX_INITIALIZER;

static size_t in_pagine(size_t n)
{
    return (n + 4095) / 4096 * 4096;
}

static void blocca_cava()
{
    pthread_mutex_lock(&chiave_cava);
}

static void sblocca_cava()
{
    pthread_mutex_unlock(&chiave_cava);
}

// Reserved at the first big block, unless the address space is limited
// (its reservation would then take what the run's own tables need).
static bool cava_pronta()
{
    if (!cava_provata) {
        cava_provata = true;
        struct rlimit spazio;
        if (getrlimit(RLIMIT_AS, &spazio) == 0 && spazio.rlim_cur == RLIM_INFINITY) {
            cava = static_cast<char*>(mappa_allineata(CAVA_BYTE));
            inizio_cava.store(cava, std::memory_order_release);
            // A process forked while another thread cuts a block still finds the quarry open.
            pthread_atfork(blocca_cava, sblocca_cava, sblocca_cava);
        }
    }
    return cava != nullptr;
}

static bool nella_cava(const void* p)
{
    const char* c = static_cast<const char*>(p);
    const char* inizio = inizio_cava.load(std::memory_order_acquire);
    return inizio && c >= inizio && c < inizio + CAVA_BYTE;
}

// The block of the quarry starting at p, or -1.
static int pezzo_di(const void* p)
{
    const size_t inizio = static_cast<size_t>(static_cast<const char*>(p) - cava);
    for (int k = quanti_pezzi - 1; k >= 0; k--)
        if (pezzi[k].inizio == inizio)
            return k;
    return -1;
}

// The room past the cut moved down to `nuova`: the large pages wholly past
// it that were handed out are given back, so that they read as zero again.
static void abbassa_cima(size_t nuova)
{
    cima = nuova;
    const size_t libere = in_pagine_grandi(cima);
    if (toccati > libere && madvise(cava + libere, toccati - libere, MADV_DONTNEED) == 0)
        toccati = libere;
}

// Bytes da to a of the quarry zeroed where they may have been handed out before.
static void azzera_usati(size_t da, size_t a)
{
    if (da < toccati)
        memset(cava + da, 0, std::min(a, toccati) - da);
}

// A zeroed block of n bytes cut from the quarry; null when it has no room.
static void* taglia(size_t n)
{
    const size_t byte = in_pagine(n);
    if (!cava_pronta() || quanti_pezzi == PEZZI_CAVA || byte > CAVA_BYTE - cima)
        return nullptr;
    azzera_usati(cima, cima + byte);
    pezzi[quanti_pezzi++] = {cima, byte, true};
    char* p = cava + cima;
    cima += byte;
    toccati = std::max(toccati, cima);
    return p;
}

// Block k given back: the room of it and of those before it already given
// back is cut again from now on.
static void rendi_pezzo(int k)
{
    pezzi[k].vivo = false;
    while (quanti_pezzi > 0 && !pezzi[quanti_pezzi - 1].vivo)
        quanti_pezzi--;
    abbassa_cima(quanti_pezzi > 0 ? pezzi[quanti_pezzi - 1].inizio + pezzi[quanti_pezzi - 1].byte : 0);
}

// The last block cut, k, made `nuovi` bytes long where it lies: false when the quarry has no room.
static bool allunga_ultimo(int k, size_t vecchi, size_t nuovi)
{
    pezzo_cava& b = pezzi[k];
    const size_t byte = in_pagine(std::max<size_t>(nuovi, 1));
    if (byte > CAVA_BYTE - b.inizio)
        return false;
    if (nuovi > vecchi)
        azzera_usati(b.inizio + vecchi, b.inizio + byte);
    b.byte = byte;
    if (b.inizio + byte < cima)
        abbassa_cima(b.inizio + byte);
    cima = b.inizio + byte;
    toccati = std::max(toccati, cima);
    return true;
}

// Block p of the quarry resized where it lies, when it can be: it is the
// last one cut and the quarry has room, or it keeps within its own pages.
static bool ridimensiona_nella_cava(void* p, size_t vecchi, size_t nuovi)
{
    blocca_cava();
    const int k = pezzo_di(p);
    bool fatto = false;
    if (k >= 0 && k == quanti_pezzi - 1) {
        fatto = allunga_ultimo(k, vecchi, nuovi);
    } else if (k >= 0 && nuovi <= pezzi[k].byte) {
        // The bytes between the two sizes read as zero: cut off now, or
        // cut off once before and grown back into now.
        memset(static_cast<char*>(p) + std::min(vecchi, nuovi), 0, std::max(vecchi, nuovi) - std::min(vecchi, nuovi));
        fatto = true;
    }
    sblocca_cava();
    return fatto;
}

void* blocco_nuovo(size_t n)
{
    if (n < BLOCCO_MEDIO)
        return calloc(n ? n : 1, 1);
    blocca_cava();
    void* p = taglia(n);
    sblocca_cava();
    if (p)
        return p;
    return n < BLOCCO_GRANDE ? calloc(n, 1) : mappa_allineata(n);
}

void* blocco_ridimensionato(void* p, size_t vecchi, size_t nuovi)
{
    if (!p)
        return blocco_nuovo(nuovi);
    if (nella_cava(p) && nuovi >= BLOCCO_MEDIO && ridimensiona_nella_cava(p, vecchi, nuovi))
        return p;
    if (!nella_cava(p) && vecchi < BLOCCO_GRANDE && nuovi < BLOCCO_GRANDE) {
        void* q = realloc(p, nuovi ? nuovi : 1);
        if (q && nuovi > vecchi)
            memset(static_cast<char*>(q) + vecchi, 0, nuovi - vecchi);
        return q;
    }
    // Within the large pages already mapped, nothing moves.
    if (!nella_cava(p) && vecchi >= BLOCCO_GRANDE && nuovi >= BLOCCO_GRANDE &&
        in_pagine_grandi(nuovi) == in_pagine_grandi(vecchi)) {
        if (nuovi < vecchi)
            memset(static_cast<char*>(p) + nuovi, 0, vecchi - nuovi);  // read as zero when grown again
        return p;
    }
    void* q = blocco_nuovo(nuovi);
    if (!q)
        return nullptr;
    memcpy(q, p, vecchi < nuovi ? vecchi : nuovi);
    rendi_blocco(p, vecchi);
    return q;
}

size_t accorcia_blocco(void* p, size_t n, size_t tenuti)
{
    if (!p || n < BLOCCO_GRANDE)
        return n;  // from the heap: left whole
    const size_t resta = tenuti > BLOCCO_GRANDE ? tenuti : BLOCCO_GRANDE;
    if (nella_cava(p)) {
        blocca_cava();
        const int k = pezzo_di(p);
        const bool ultimo = k >= 0 && k == quanti_pezzi - 1;
        if (ultimo)
            allunga_ultimo(k, n, resta);
        sblocca_cava();
        return ultimo ? resta : n;
    }
    const size_t ora = in_pagine_grandi(n), poi = in_pagine_grandi(resta);
    if (poi < ora)
        munmap(static_cast<char*>(p) + poi, ora - poi);
    return resta;
}

void rendi_blocco(void* p, size_t n)
{
    if (!p)
        return;
    if (nella_cava(p)) {
        blocca_cava();
        const int k = pezzo_di(p);
        if (k >= 0)
            rendi_pezzo(k);
        sblocca_cava();
    } else if (n < BLOCCO_GRANDE)
        free(p);
    else
        munmap(p, in_pagine_grandi(n));
}

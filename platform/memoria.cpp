// Big blocks of memory: large pages asked for where they pay.
#include "platform/memoria.h"
#include <sys/mman.h>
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

void* blocco_nuovo(size_t n)
{
    if (n < BLOCCO_GRANDE)
        return calloc(n ? n : 1, 1);
    return mappa_allineata(n);
}

void* blocco_ridimensionato(void* p, size_t vecchi, size_t nuovi)
{
    if (!p)
        return blocco_nuovo(nuovi);
    if (vecchi < BLOCCO_GRANDE && nuovi < BLOCCO_GRANDE) {
        void* q = realloc(p, nuovi ? nuovi : 1);
        if (q && nuovi > vecchi)
            memset(static_cast<char*>(q) + vecchi, 0, nuovi - vecchi);
        return q;
    }
    // Within the large pages already mapped, nothing moves.
    if (vecchi >= BLOCCO_GRANDE && nuovi >= BLOCCO_GRANDE && in_pagine_grandi(nuovi) == in_pagine_grandi(vecchi)) {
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
    const size_t ora = in_pagine_grandi(n), poi = in_pagine_grandi(resta);
    if (poi < ora)
        munmap(static_cast<char*>(p) + poi, ora - poi);
    return resta;
}

void rendi_blocco(void* p, size_t n)
{
    if (!p)
        return;
    if (n < BLOCCO_GRANDE)
        free(p);
    else
        munmap(p, in_pagine_grandi(n));
}

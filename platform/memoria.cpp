// Big blocks of memory: large pages asked for where they pay.
#include "platform/memoria.h"
#include <sys/mman.h>
#include <cstdint>

void pagine_grandi(void* p, size_t n)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t grande = uintptr_t(2) << 20;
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

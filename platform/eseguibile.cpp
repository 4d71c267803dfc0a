// The running program's build-id note, found among its loaded segments.
#include "platform/eseguibile.h"
#include <elf.h>
#include <link.h>
#include <cstring>

namespace {
struct ricerca_nota {
    unsigned char* dove;
    size_t massimo, trovati;
};
}  // namespace

// The notes of one loaded segment: the GNU build-id, if among them.
static size_t nota_di(const unsigned char* p, size_t byte, ricerca_nota* r)
{
    for (size_t da = 0; da + sizeof(ElfW(Nhdr)) <= byte;) {
        ElfW(Nhdr) testa;
        memcpy(&testa, p + da, sizeof testa);
        const size_t nome = (testa.n_namesz + 3) / 4 * 4, descr = (testa.n_descsz + 3) / 4 * 4;
        const size_t dati = da + sizeof testa + nome;
        if (dati > byte || descr > byte - dati)
            return 0;
        if (testa.n_type == NT_GNU_BUILD_ID && testa.n_namesz == 4 &&
            memcmp(p + da + sizeof testa, "GNU", 4) == 0) {
            size_t n = testa.n_descsz < r->massimo ? testa.n_descsz : r->massimo;
            memcpy(r->dove, p + dati, n);
            return n;
        }
        da = dati + descr;
    }
    return 0;
}

// Called for each loaded object; the program itself comes first.
static int primo_oggetto(struct dl_phdr_info* info, size_t, void* dati)
{
    ricerca_nota* r = static_cast<ricerca_nota*>(dati);
    for (int i = 0; i < info->dlpi_phnum && !r->trovati; i++)
        if (info->dlpi_phdr[i].p_type == PT_NOTE)
            r->trovati = nota_di(reinterpret_cast<const unsigned char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr),
                                 info->dlpi_phdr[i].p_memsz, r);
    return 1;  // the program only, not the libraries after it
}

size_t identita_eseguibile(unsigned char* dove, size_t massimo)
{
    ricerca_nota r = {dove, massimo, 0};
    dl_iterate_phdr(primo_oggetto, &r);
    return r.trovati;
}

// Fuzz target: the dictionary loader, then a short bounded search and the copy of the used lines.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/ricerca/usate.h"
#include "fuzz/ricerca_breve.h"
#include "tests/cartella.h"

// One file in a memory-backed scratch folder, rewritten per input; the folder
// goes when the fuzzer exits.
static cartella_provvisoria cartella(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
static const std::string percorso = cartella.percorso + "/dizio.txt";

static void scrivi(const uint8_t* dati, size_t n)
{
    FILE* f = fopen(percorso.c_str(), "wb");
    if (!f)
        abort();
    if (n > 0 && fwrite(dati, 1, n, f) != n)
        abort();
    fclose(f);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    scrivi(dati, n);
    FILE* f = fopen(percorso.c_str(), "rb");
    if (!f)
        abort();
    bool caricato = carica_dizionario(percorso.c_str(), f) && prepara_ricerca();
    if (caricato)
        cerca_un_poco(5, 1, 2);
    copia_e_libera(caricato);
    numeroparole = 0;
    maxlung = 0;
    return 0;
}

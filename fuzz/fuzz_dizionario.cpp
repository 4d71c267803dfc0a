// Fuzz target: the dictionary loader, then a short bounded search and the copy of the used lines.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "dorvelta/dizionario.h"
#include "dorvelta/griglia.h"
#include "dorvelta/indice.h"
#include "dorvelta/parametri.h"
#include "dorvelta/programma.h"
#include "dorvelta/ricerca.h"
#include "dorvelta/scrittura.h"
#include "dorvelta/usate.h"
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

// Two sweeps over a 5 by 5 square with one solution cell: every cell left
// empty gets one inserisci_parola call per sweep.
static void cerca_un_poco()
{
    dimensione = 5;
    soluzione = 1;
    srand(1);
    inizializza();
    azzera_usate();
    inserisci_soluzione();
    for (int giro = 0; giro < 2; giro++)
        for (int x = 1; x <= dimensione; x++)
            for (int y = 1; y <= dimensione; y++)
                if (griglia[x][y] == 0)
                    inserisci_parola(x, y);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    scrivi(dati, n);
    FILE* f = fopen(percorso.c_str(), "rb");
    if (!f)
        abort();
    if (carica_dizionario(percorso.c_str(), f) && prepara_ricerca()) {
        cerca_un_poco();
        FILE* nulla = fopen("/dev/null", "wb");
        copia_usate(nulla);
        fclose(nulla);
    }
    libera_indice();
    libera_parole();
    libera_usate();
    numeroparole = 0;
    maxlung = 0;
    return 0;
}

// Fuzz target: the dialogue's two answers read from fuzzed standard input, with the checks on them.
#include <unistd.h>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "tests/cartella.h"

// Standard input's file, rewritten per input, in a scratch folder that goes
// when the fuzzer exits.
static cartella_provvisoria cartella(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
static const std::string percorso = cartella.percorso + "/ingresso.txt";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    FILE* f = fopen(percorso.c_str(), "wb");
    if (!f || (n > 0 && fwrite(dati, 1, n, f) != n))
        abort();
    fclose(f);
    if (!freopen(percorso.c_str(), "rb", stdin))
        abort();
    dimensione = 0;
    soluzione = 0;
    if (chiedi_parametri()) {
        // Accepted answers are within the limits the rest of the program relies on.
        if (dimensione < 5 || dimensione > 20 || soluzione < 1 || soluzione > (dimensione * dimensione + 4) / 5)
            abort();
    }
    return 0;
}

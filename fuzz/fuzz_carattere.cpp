// Fuzz target: the font loader on a fuzzed "pefont.dat" and font file, then locc.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "toolkit/carattere.h"
#include "toolkit/grafica.h"
#include "tests/cartella.h"

static void scrivi(const char* nome, const uint8_t* dati, size_t n)
{
    FILE* f = fopen(nome, "wb");
    if (!f)
        abort();
    if (n > 0 && fwrite(dati, 1, n, f) != n)
        abort();
    fclose(f);
}

// The scratch folder where "pefont.dat" and "font.fnt" are rewritten per
// input, gone when the fuzzer exits; entered only while loading, as libFuzzer
// reads its corpus by relative paths.
static cartella_provvisoria cartella(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");

// The input is the font file; when it holds a zero byte, what comes before
// it is "pefont.dat" instead and the rest the font file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    char prima[4096];
    if (!getcwd(prima, sizeof prima) || chdir(cartella.percorso.c_str()) != 0)
        abort();
    const uint8_t* zero = static_cast<const uint8_t*>(memchr(dati, 0, n));
    if (zero) {
        scrivi("pefont.dat", dati, zero - dati);
        scrivi("font.fnt", zero + 1, n - (zero - dati) - 1);
    } else {
        scrivi("pefont.dat", reinterpret_cast<const uint8_t*>("font.fnt\n"), 9);
        scrivi("font.fnt", dati, n);
    }
    memset(carattere, 0, sizeof carattere);
    carica_carattere();
    if (chdir(prima) != 0)
        abort();
    for (int k = 0; k < 3; k++) {
        char testo[258];
        for (int i = 0; i < 256; i++)
            testo[i] = static_cast<char>(i == 10 ? ' ' : (i + 37 * k) % 256 == 10 ? 'a' : (i + 37 * k) % 256);
        testo[256] = '\n';
        locc(10 + 100 * k, 30 * k, testo, 200 + k);
    }
    return 0;
}

// glibc's additive feedback generator (its TYPE_3: 31 words, taps 3 and 31),
// seeded as its srandom_r seeds it.
#include "platform/casuale.h"
#include <cstdint>
#include <cstdlib>

const int GRADO = 31;      // words of state
const int DISTANZA = 3;    // from the rear tap to the front one
const int SCARTATE = 310;  // draws thrown away after seeding, ten per word

int casuale_della_libreria = 0;

static uint32_t stato[GRADO];
static int davanti = DISTANZA, dietro = 0;  // the two taps
// What casuale draws from: nothing seeded yet, the state here, or rand.
enum { NON_SEMINATO, NOSTRO, LIBRERIA };
static int fonte = NON_SEMINATO;

// r[i] = r[i-3] + r[i-31], modulo 2^32; the draw drops the lowest bit.
static uint32_t passo()
{
    uint32_t v = stato[davanti] += stato[dietro];
    if (++davanti >= GRADO)
        davanti = 0;
    if (++dietro >= GRADO)
        dietro = 0;
    return v >> 1;
}

void semina(unsigned int seme)
{
    if (casuale_della_libreria) {
        srand(seme);
        fonte = LIBRERIA;
        return;
    }
    if (seme == 0)
        seme = 1;
    // The words are 16807^i * seed modulo 2^31 - 1 (Schrage's way, without
    // overflow), on the seed taken as a signed 32-bit word as glibc takes it.
    int32_t parola = static_cast<int32_t>(seme);
    stato[0] = static_cast<uint32_t>(parola);
    for (int i = 1; i < GRADO; i++) {
        int64_t alto = parola / 127773, basso = parola % 127773;
        parola = static_cast<int32_t>(16807 * basso - 2836 * alto);
        if (parola < 0)
            parola += 2147483647;
        stato[i] = static_cast<uint32_t>(parola);
    }
    davanti = DISTANZA;
    dietro = 0;
    fonte = NOSTRO;
    for (int i = 0; i < SCARTATE; i++)
        passo();
}

// A draw before any seed, or from the C library: off the common path.
static int casuale_altrove()
{
    if (fonte == LIBRERIA)
        return rand();
    semina(1);
    return casuale();
}

int casuale()
{
    if (fonte != NOSTRO)
        return casuale_altrove();
    return static_cast<int>(passo());
}

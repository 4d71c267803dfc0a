// glibc's additive feedback generator (its TYPE_3: 31 words, taps 3 and 31),
// seeded as its srandom_r seeds it, worked out a batch of draws at a time.
#include "platform/casuale.h"
#include <cstdlib>
#include <cstring>

const int GRADO = 31;      // words of state
const int DISTANZA = 3;    // from the rear tap to the front one
const int SCARTATE = 310;  // draws thrown away after seeding, ten per word
const int LOTTO = 85 * DISTANZA;  // draws worked out at once, three at a time

int casuale_della_libreria = 0;

// The generator's words in the order they are made: z[i] = z[i - 31] +
// z[i - 3] modulo 2^32, each a draw once shifted. The first GRADO hold the
// last words of the batch before (the state), the LOTTO after them the batch.
static uint32_t parole[GRADO + LOTTO];
const uint32_t* casuale_pronta = nullptr;
const uint32_t* casuale_finite = nullptr;
// What casuale draws from: nothing seeded yet, the words here, or rand.
enum { NON_SEMINATO, NOSTRO, LIBRERIA };
static int fonte = NON_SEMINATO;

// The next batch, from the state the last one left.
static void nuovo_lotto()
{
    memmove(parole, parole + LOTTO, GRADO * sizeof parole[0]);
    // Three words at a time, the three before held in registers: word by
    // word through memory, or two at a time as a compiler would vectorise
    // it, each load waits on a store just made.
    uint32_t a = parole[GRADO - 3], b = parole[GRADO - 2], c = parole[GRADO - 1];
    for (int i = GRADO; i < GRADO + LOTTO; i += DISTANZA) {
        parole[i] = a += parole[i - GRADO];
        parole[i + 1] = b += parole[i + 1 - GRADO];
        parole[i + 2] = c += parole[i + 2 - GRADO];
    }
    casuale_pronta = parole + GRADO;
    casuale_finite = parole + GRADO + LOTTO;
}

void semina(unsigned int seme)
{
    casuale_pronta = casuale_finite = nullptr;
    if (casuale_della_libreria) {
        srand(seme);
        fonte = LIBRERIA;
        return;
    }
    if (seme == 0)
        seme = 1;
    // The words are 16807^i * seed modulo 2^31 - 1 (Schrage's way, without
    // overflow), on the seed taken as a signed 32-bit word as glibc takes it.
    uint32_t stato[GRADO];
    int32_t parola = static_cast<int32_t>(seme);
    stato[0] = static_cast<uint32_t>(parola);
    for (int i = 1; i < GRADO; i++) {
        int64_t alto = parola / 127773, basso = parola % 127773;
        parola = static_cast<int32_t>(16807 * basso - 2836 * alto);
        if (parola < 0)
            parola += 2147483647;
        stato[i] = static_cast<uint32_t>(parola);
    }
    // glibc adds the rear tap, word i, into the front one, word i + 3 (both
    // going round the 31): in the order they are made the words start from
    // the front tap's.
    for (int i = 0; i < GRADO; i++)
        parole[LOTTO + i] = stato[(i + DISTANZA) % GRADO];
    fonte = NOSTRO;
    for (int i = 0; i < SCARTATE; i++)
        casuale();
}

int casuale_ricarica()
{
    if (fonte == LIBRERIA)
        return rand();
    if (fonte == NON_SEMINATO) {
        semina(1);
        return casuale();
    }
    nuovo_lotto();
    return casuale();
}

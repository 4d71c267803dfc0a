// The program's random draws: glibc's rand sequence, computed here so that a
// seed gives the same puzzle whatever C library the program runs on.
#pragma once
#include <cstdint>

const int CASUALE_MASSIMO = 2147483647;  // the largest draw, glibc's RAND_MAX

// 1: from the next semina on, semina and casuale are the C library's srand
// and rand, as in the original program; only the benchmarks' plain
// transcription sets it.
extern int casuale_della_libreria;

// Starts the sequence of `seme` as glibc's srand does (0 as 1). Before any
// call the sequence is that of seed 1, as rand's is before srand.
void semina(unsigned int seme);

// The draws worked out ahead, casuale_pronta up to casuale_finite: the
// generator's words, each draw the word shifted right by one. Only semina,
// casuale and casuale_ricarica move them; none are ready before the first
// seed or while the C library draws.
extern const uint32_t* casuale_pronta;
extern const uint32_t* casuale_finite;

// The next draw once those ready are used up: a new batch worked out, or the
// C library's rand, or the first draw of seed 1 before any seed.
int casuale_ricarica();

// The next draw, 0..CASUALE_MASSIMO: the one glibc's rand would give. Inline,
// since the search draws several million times a second.
inline int casuale()
{
    if (casuale_pronta != casuale_finite)
        return static_cast<int>(*casuale_pronta++ >> 1);
    return casuale_ricarica();
}

// The program's random draws: glibc's rand sequence, computed here so that a
// seed gives the same puzzle whatever C library the program runs on.
#pragma once

const int CASUALE_MASSIMO = 2147483647;  // the largest draw, glibc's RAND_MAX

// 1: from the next semina on, semina and casuale are the C library's srand
// and rand, as in the original program; only the benchmarks' plain
// transcription sets it.
extern int casuale_della_libreria;

// Starts the sequence of `seme` as glibc's srand does (0 as 1). Before any
// call the sequence is that of seed 1, as rand's is before srand.
void semina(unsigned int seme);

// The next draw, 0..CASUALE_MASSIMO: the one glibc's rand would give.
int casuale();

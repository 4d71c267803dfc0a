// Work shared out over the processors: how many there are, and one thread per share.
#pragma once
#include <cstddef>

// The processors this process may run on; at least 1.
unsigned int processori();

// Calls lavoro(dati, k) for every k from 0 to quanti - 1, each on a thread of
// its own but the first, which runs on the calling thread; a share whose
// thread cannot start runs there too. Returns once every share is done.
void su_ogni_filo(size_t quanti, void (*lavoro)(void* dati, size_t k), void* dati);

// Starts lavoro(dati) on a thread of its own alongside the caller: 1 when
// started, 0 (nothing run) when no thread could start. One such piece of
// work at a time: attendi_a_parte returns once it is done (at once when
// there is none); call it before letting go of anything the work reads.
int avvia_a_parte(void (*lavoro)(void* dati), void* dati);
void attendi_a_parte();

// The go-ahead the work started by avvia_a_parte may wait for: aspetta_via
// returns the value (not 0) once dai_via gives it.
int aspetta_via();
void dai_via(int valore);

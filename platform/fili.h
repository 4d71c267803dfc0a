// Work shared out over the processors: how many there are, and one thread per share.
#pragma once
#include <cstddef>

// The processors this process may run on; at least 1.
unsigned int processori();

// Calls lavoro(dati, k) for every k from 0 to quanti - 1, each on a thread of
// its own but the first, which runs on the calling thread; a share whose
// thread cannot start runs there too. Returns once every share is done.
void su_ogni_filo(size_t quanti, void (*lavoro)(void* dati, size_t k), void* dati);

// Work shared out over the processors: how many there are, and one thread per share.
#pragma once
#include <pthread.h>
#include <cstddef>

// The processors this process may run on; at least 1.
unsigned int processori();

// Calls lavoro(dati, k) for every k from 0 to quanti - 1, each on a thread of
// its own but the first, which runs on the calling thread; a share whose
// thread cannot start runs there too. Returns once every share is done.
void su_ogni_filo(size_t quanti, void (*lavoro)(void* dati, size_t k), void* dati);

// A piece of work run on a thread of its own alongside its owner, who keeps
// this and passes it to the calls below; zero-initialised, or as
// A_PARTE_NUOVO, before its first use.
struct a_parte {
    pthread_t filo;
    bool in_corso;
    void (*lavoro)(void* dati);
    void* dati;
    int via;  // the go-ahead, 0 until given
    pthread_mutex_t chiave;
    pthread_cond_t data;
};
#define A_PARTE_NUOVO {pthread_t(), false, nullptr, nullptr, 0, PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER}

// Starts lavoro(dati) in `w` on another processor than the caller's: 1 when
// started, 0 (nothing run) when no thread could start. One piece of work
// at a time in each: attendi_a_parte returns once w's is done (at once when
// there is none); call it before letting go of anything the work reads.
int avvia_a_parte(a_parte* w, void (*lavoro)(void* dati), void* dati);
void attendi_a_parte(a_parte* w);

// The go-ahead w's work may wait for: aspetta_via returns the value (not 0)
// once dai_via gives it.
int aspetta_via(a_parte* w);
void dai_via(a_parte* w, int valore);

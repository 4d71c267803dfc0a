// Work shared out over the processors: how many there are, and one thread per share.
#include "platform/fili.h"
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

// Counts the processors open to this process and runs a callback once per share index, share 0 on
// the caller, the others on threads joined before returning.
unsigned int processori()
{
    cpu_set_t insieme;
    if (sched_getaffinity(0, sizeof insieme, &insieme) == 0 && CPU_COUNT(&insieme) > 0)
        return static_cast<unsigned int>(CPU_COUNT(&insieme));
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned int>(n) : 1;
}

namespace {
struct quota {
    void (*lavoro)(void*, size_t);
    void* dati;
    size_t k;
};

void* esegui(void* q)
{
    const quota* d = static_cast<const quota*>(q);
    d->lavoro(d->dati, d->k);
    return nullptr;
}
}  // namespace

void su_ogni_filo(size_t quanti, void (*lavoro)(void* dati, size_t k), void* dati)
{
    // Sized once and never grown, because each thread reads its element through a pointer.
    std::vector<quota> quote(quanti);
    std::vector<pthread_t> fili(quanti);
    std::vector<char> partito(quanti, 0);
    for (size_t k = 1; k < quanti; k++) {
        quote[k] = {lavoro, dati, k};
        partito[k] = pthread_create(&fili[k], nullptr, esegui, &quote[k]) == 0;
    }
    if (quanti > 0)
        lavoro(dati, 0);
    for (size_t k = 1; k < quanti; k++) {
        // Only a started thread has an id to join: with 4 shares and thread 2 refused, share 2
        // runs here once share 1 is joined.
        if (partito[k])
            pthread_join(fili[k], nullptr);
        else
            lavoro(dati, k);
    }
}

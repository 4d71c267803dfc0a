// Work shared out over the processors: how many there are, and one thread per share.
#include "platform/fili.h"
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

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
        if (partito[k])
            pthread_join(fili[k], nullptr);
        else
            lavoro(dati, k);
    }
}

static void* esegui_a_parte(void* w)
{
    a_parte* lavoro = static_cast<a_parte*>(w);
    lavoro->lavoro(lavoro->dati);
    return nullptr;
}

// Another processor of those this process may run on than the caller's,
// into *altro: false when there is none.
static bool altro_processore(cpu_set_t* altro)
{
    cpu_set_t insieme;
    const int qui = sched_getcpu();
    if (qui < 0 || sched_getaffinity(0, sizeof insieme, &insieme) != 0)
        return false;
    for (int k = 1; k < CPU_SETSIZE; k++) {
        const int c = (qui + k) % CPU_SETSIZE;
        if (CPU_ISSET(c, &insieme)) {
            CPU_ZERO(altro);
            CPU_SET(c, altro);
            return true;
        }
    }
    return false;
}

int avvia_a_parte(a_parte* w, void (*lavoro)(void* dati), void* dati)
{
    attendi_a_parte(w);
    w->lavoro = lavoro;
    w->dati = dati;
    w->via = 0;
    // On another processor than the caller's from the start: left to itself
    // the system often starts it on the caller's, to share it for milliseconds.
    pthread_attr_t attributi;
    cpu_set_t altro;
    const bool con_attributi = pthread_attr_init(&attributi) == 0;
    if (con_attributi && altro_processore(&altro))
        pthread_attr_setaffinity_np(&attributi, sizeof altro, &altro);
    w->in_corso = pthread_create(&w->filo, con_attributi ? &attributi : nullptr, esegui_a_parte, w) == 0;
    if (con_attributi)
        pthread_attr_destroy(&attributi);
    return w->in_corso;
}

void attendi_a_parte(a_parte* w)
{
    if (w->in_corso)
        pthread_join(w->filo, nullptr);
    w->in_corso = false;
}

int aspetta_via(a_parte* w)
{
    pthread_mutex_lock(&w->chiave);
    while (w->via == 0)
        pthread_cond_wait(&w->data, &w->chiave);
    const int valore = w->via;
    pthread_mutex_unlock(&w->chiave);
    return valore;
}

void dai_via(a_parte* w, int valore)
{
    pthread_mutex_lock(&w->chiave);
    w->via = valore;
    pthread_cond_signal(&w->data);
    pthread_mutex_unlock(&w->chiave);
}

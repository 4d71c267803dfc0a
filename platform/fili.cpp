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

static pthread_t a_parte;
static bool a_parte_in_corso = false;
static pthread_mutex_t chiave_via = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t via_data = PTHREAD_COND_INITIALIZER;
static int via = 0;  // the go-ahead, 0 until given

namespace {
struct lavoro_a_parte {
    void (*lavoro)(void*);
    void* dati;
};
lavoro_a_parte da_fare;

void* esegui_a_parte(void*)
{
    da_fare.lavoro(da_fare.dati);
    return nullptr;
}
}  // namespace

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

int avvia_a_parte(void (*lavoro)(void* dati), void* dati)
{
    attendi_a_parte();
    da_fare = {lavoro, dati};
    via = 0;
    // On another processor than the caller's from the start: left to itself
    // the system often starts it on the caller's, to share it for milliseconds.
    pthread_attr_t attributi;
    cpu_set_t altro;
    const bool con_attributi = pthread_attr_init(&attributi) == 0;
    if (con_attributi && altro_processore(&altro))
        pthread_attr_setaffinity_np(&attributi, sizeof altro, &altro);
    a_parte_in_corso = pthread_create(&a_parte, con_attributi ? &attributi : nullptr, esegui_a_parte, nullptr) == 0;
    if (con_attributi)
        pthread_attr_destroy(&attributi);
    return a_parte_in_corso;
}

void attendi_a_parte()
{
    if (a_parte_in_corso)
        pthread_join(a_parte, nullptr);
    a_parte_in_corso = false;
}

int aspetta_via()
{
    pthread_mutex_lock(&chiave_via);
    while (via == 0)
        pthread_cond_wait(&via_data, &chiave_via);
    const int valore = via;
    pthread_mutex_unlock(&chiave_via);
    return valore;
}

void dai_via(int valore)
{
    pthread_mutex_lock(&chiave_via);
    via = valore;
    pthread_cond_signal(&via_data);
    pthread_mutex_unlock(&chiave_via);
}

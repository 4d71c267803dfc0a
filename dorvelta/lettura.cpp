// The dictionary file's bytes, read once: the only copy every later step works from.
#include "dorvelta/lettura.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

unsigned char* testo_letto = nullptr;
size_t byte_letti = 0;
off_t dimensione_letta = 0;
timespec modifica_letta = {0, 0};

static size_t capienza = 0;

// Room for at least `servono` bytes plus the zeros after them; 0 when memory ran out.
static int fai_posto(size_t servono)
{
    if (servono + SPAZIO_DOPO <= capienza)
        return 1;
    size_t nuova = capienza ? capienza * 2 : 65536;
    while (nuova < servono + SPAZIO_DOPO)
        nuova *= 2;
    unsigned char* p = static_cast<unsigned char*>(realloc(testo_letto, nuova));
    if (!p)
        return 0;
    testo_letto = p;
    capienza = nuova;
    return 1;
}

int leggi_tutto(int fd)
{
    libera_testo();
    struct stat st;
    if (fstat(fd, &st) != 0)
        return 0;
    dimensione_letta = st.st_size;
    modifica_letta = st.st_mtim;
    // The size is a guess: the file may still grow or shrink while it is read.
    size_t attesi = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 1;
    int esito = fai_posto(attesi) ? 1 : -1;
    while (esito == 1) {
        if (byte_letti == capienza - SPAZIO_DOPO && !fai_posto(byte_letti + 1)) {
            esito = -1;
            break;
        }
        ssize_t n = read(fd, testo_letto + byte_letti, capienza - SPAZIO_DOPO - byte_letti);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            esito = 0;
        else
            byte_letti += static_cast<size_t>(n);
    }
    if (esito != 1) {
        libera_testo();
        return esito;
    }
    memset(testo_letto + byte_letti, 0, SPAZIO_DOPO);
    return 1;
}

void libera_testo()
{
    free(testo_letto);
    testo_letto = nullptr;
    byte_letti = 0;
    capienza = 0;
}

size_t lunghezza_riga(size_t inizio)
{
    if (inizio >= byte_letti)
        return 0;
    const void* fine = memchr(testo_letto + inizio, '\n', byte_letti - inizio);
    if (!fine)
        return byte_letti - inizio;
    return static_cast<size_t>(static_cast<const unsigned char*>(fine) - testo_letto) - inizio + 1;
}

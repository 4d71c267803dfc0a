// The dictionary file's bytes, read once: the only copy every later step works from.
#include "dorvelta/lettura.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "platform/memoria.h"

const unsigned char* testo_letto = nullptr;
size_t byte_letti = 0;
off_t dimensione_letta = 0;
timespec modifica_letta = {0, 0};

static unsigned char* proprio = nullptr;  // our own copy, when the text is one
static size_t capienza = 0;
const size_t BLOCCO_CONFRONTO = 1 << 16;

// Room for at least `servono` bytes plus the zeros after them; 0 when memory ran out.
static int fai_posto(size_t servono)
{
    if (servono + SPAZIO_DOPO <= capienza)
        return 1;
    size_t nuova = capienza ? capienza * 2 : 65536;
    while (nuova < servono + SPAZIO_DOPO)
        nuova *= 2;
    unsigned char* p = static_cast<unsigned char*>(blocco_ridimensionato(proprio, capienza, nuova));
    if (!p)
        return 0;
    testo_letto = proprio = p;
    capienza = nuova;
    return 1;
}

// Size and modification time of the open file, noted before reading it.
static int annota(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return 0;
    dimensione_letta = st.st_size;
    modifica_letta = st.st_mtim;
    return 1;
}

static ssize_t leggi_ancora(int fd, void* dove, size_t n)
{
    ssize_t letti;
    do
        letti = read(fd, dove, n);
    while (letti < 0 && errno == EINTR);
    return letti;
}

int leggi_tutto(int fd)
{
    libera_testo();
    if (!annota(fd))
        return 0;
    // The size is a guess: the file may still grow or shrink while it is read.
    size_t attesi = dimensione_letta > 0 ? static_cast<size_t>(dimensione_letta) + 1 : 1;
    int esito = fai_posto(attesi) ? 1 : -1;
    while (esito == 1) {
        if (byte_letti == capienza - SPAZIO_DOPO && !fai_posto(byte_letti + 1)) {
            esito = -1;
            break;
        }
        ssize_t n = leggi_ancora(fd, proprio + byte_letti, capienza - SPAZIO_DOPO - byte_letti);
        if (n == 0)
            break;
        if (n < 0)
            esito = 0;
        else
            byte_letti += static_cast<size_t>(n);
    }
    if (esito != 1) {
        libera_testo();
        return esito;
    }
    memset(proprio + byte_letti, 0, SPAZIO_DOPO);
    return 1;
}

// 1 when what fd gives from here on is exactly the n bytes at atteso.
static int uguale(int fd, const unsigned char* atteso, size_t n)
{
    static unsigned char blocco[BLOCCO_CONFRONTO];
    size_t visti = 0;
    for (;;) {
        ssize_t letti = leggi_ancora(fd, blocco, sizeof blocco);
        if (letti <= 0)
            return letti == 0 && visti == n;
        size_t k = static_cast<size_t>(letti);
        if (k > n - visti || memcmp(blocco, atteso + visti, k) != 0)
            return 0;
        visti += k;
    }
}

int leggi_confrontando(int fd, const unsigned char* atteso, size_t n)
{
    libera_testo();
    if (!annota(fd))
        return 0;
    off_t inizio = lseek(fd, 0, SEEK_CUR);
    if (uguale(fd, atteso, n)) {
        testo_letto = atteso;
        byte_letti = n;
        return 1;
    }
    if (inizio < 0 || lseek(fd, inizio, SEEK_SET) != inizio)
        return 0;
    return leggi_tutto(fd);
}

int testo_proprio()
{
    return proprio != nullptr;
}

size_t accoda_al_testo(const void* dati, size_t n)
{
    return scrivi_nel_testo(byte_letti + SPAZIO_DOPO, dati, n);
}

size_t scrivi_nel_testo(size_t da, const void* dati, size_t n)
{
    if (!proprio || da < byte_letti + SPAZIO_DOPO || !fai_posto(da + n))
        return 0;
    memcpy(proprio + da, dati, n);
    return da;
}

void libera_testo()
{
    rendi_blocco(proprio, capienza);
    proprio = nullptr;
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

void azzera_lettura()
{
    libera_testo();
    dimensione_letta = 0;
    modifica_letta = {0, 0};
}

// The dictionary file's bytes, read once: the only copy every later step works from.
#include "dorvelta/vocabolario/lettura.h"
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "platform/fili.h"
#include "platform/memoria.h"

const unsigned char* testo_letto = nullptr;
size_t byte_letti = 0;
off_t dimensione_letta = 0;
timespec modifica_letta = {0, 0};

static unsigned char* proprio = nullptr;  // our own copy, when the text is one
static size_t capienza = 0;

// Room for at least `servono` bytes plus the zeros after them, `giusta` for
// just that much (a first guess that may well hold); 0 when memory ran out.
static int fai_posto(size_t servono, bool giusta = false)
{
    if (servono + SPAZIO_DOPO <= capienza)
        return 1;
    // A room grown is doubled, so that a file read on and on is not copied
    // over and over; a first room just big enough leaves the large pages
    // after it to the blocks that follow it.
    size_t nuova = giusta ? servono + SPAZIO_DOPO : capienza ? capienza * 2 : 65536;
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

ssize_t leggi_a(int fd, void* dove, size_t n, off_t da)
{
    ssize_t letti;
    do
        letti = pread(fd, dove, n, da);
    while (letti < 0 && errno == EINTR);
    return letti;
}

// One slice of a big file, read on a thread of its own into `dove`.
struct fetta {
    int fd;
    off_t da;
    size_t n;
    unsigned char* dove;
    bool riuscita;  // all n bytes came
};

// Slice k of the slices at `fette`, read.
static void leggi_fetta(void* fette, size_t k)
{
    fetta* f = static_cast<fetta*>(fette) + k;
    size_t fatti = 0;
    while (fatti < f->n) {
        ssize_t letti = leggi_a(f->fd, f->dove + fatti, f->n - fatti, f->da + static_cast<off_t>(fatti));
        if (letti <= 0)
            break;
        fatti += static_cast<size_t>(letti);
    }
    f->riuscita = fatti == f->n;
}

const size_t FETTA_PREDEFINITA = size_t(16) << 20;
size_t lettura_fetta_minima = FETTA_PREDEFINITA;
const unsigned int FETTE_MASSIME = 8;

// How many slices, each for a thread of its own, the n bytes of fd's file
// from `inizio` on are taken in: 0 unless the file is a big regular one.
static unsigned int quante_fette(int fd, off_t inizio, size_t n)
{
    struct stat st;
    const unsigned int processori_qui = processori();
    if (lettura_fetta_minima == 0 || n < 2 * lettura_fetta_minima || processori_qui < 2 || inizio < 0 ||
        fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<unsigned int>(std::min<size_t>({FETTE_MASSIME, processori_qui, n / lettura_fetta_minima}));
}

// The n bytes of fd's file from `inizio` on in `quante` slices, read into
// `dove`, each slice on a thread of its own: true when every one succeeded.
static bool su_ogni_fetta(int fd, off_t inizio, size_t n, unsigned int quante, unsigned char* dove)
{
    fetta fette[FETTE_MASSIME];
    for (unsigned int k = 0; k < quante; k++) {
        size_t da = n * k / quante, a = n * (k + 1) / quante;
        fette[k] = {fd, inizio + static_cast<off_t>(da), a - da, dove + da, false};
    }
    su_ogni_filo(quante, leggi_fetta, fette);
    return std::all_of(fette, fette + quante, [](const fetta& f) { return f.riuscita; });
}

// A big regular file's bytes from where fd stands to its size at the start
// of the read (`dimensione`), read into the buffer
// in slices on several threads (the copy and the fresh pages it fills are
// then shared out) and fd moved past them: 1 when all came, 0 with nothing
// counted as read and fd where it stood, for reading it the ordinary way.
static int leggi_a_fette(int fd, off_t dimensione)
{
    const off_t inizio = lseek(fd, 0, SEEK_CUR);
    const size_t n = inizio >= 0 && inizio < dimensione ? static_cast<size_t>(dimensione - inizio) : 0;
    const unsigned int quante = quante_fette(fd, inizio, n);
    if (quante == 0)
        return 0;
    if (!su_ogni_fetta(fd, inizio, n, quante, proprio) ||
        lseek(fd, inizio + static_cast<off_t>(n), SEEK_SET) < 0) {
        lseek(fd, inizio, SEEK_SET);
        return 0;
    }
    byte_letti = n;
    return 1;
}

int leggi_tutto(int fd)
{
    libera_testo();
    if (!annota(fd))
        return 0;
    // The size is a guess: the file may still grow or shrink while it is read.
    size_t attesi = dimensione_letta > 0 ? static_cast<size_t>(dimensione_letta) + 1 : 1;
    // Room too for what usually follows the text (the letters of lines read
    // as UTF-8): only the pages written cost, and the text is not moved for them.
    int esito = fai_posto(attesi + attesi / 4, dimensione_letta > 0) ? 1 : -1;
    // What the file may have gained since is read on below, as any file is.
    if (esito == 1)
        leggi_a_fette(fd, dimensione_letta);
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
    lettura_fetta_minima = FETTA_PREDEFINITA;
}

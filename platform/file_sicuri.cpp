// Opening files for reading, regular ones only, and writing new ones beside the old, renamed in only when whole.
#include "platform/file_sicuri.h"
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

int provvisori_anonimi = 1;
static int cartelle_a_ogni_file = 1;  // each file put in place flushes its folder

const int SEGNI_MASSIMI = 16;
const size_t PERCORSO_MASSIMO = 4096;

// Kept as plain buffers so the signal handler can unlink them without allocating.
static char segnati[SEGNI_MASSIMI][PERCORSO_MASSIMO];
static volatile sig_atomic_t segno_valido[SEGNI_MASSIMI];

static int motivo_di(int errore)
{
    switch (errore) {
    case ENOENT:
    case ENOTDIR:
        return APERTURA_NON_ESISTE;
    case EACCES:
    case EPERM:
        return APERTURA_PERMESSO;
    case ELOOP:
        return APERTURA_COLLEGAMENTI;
    case EMFILE:
    case ENFILE:
        return APERTURA_DESCRITTORI;
    case ENOMEM:
        return APERTURA_MEMORIA;
    }
    return APERTURA_ALTRO;
}

std::string spiega_errore(int errore)
{
    switch (errore) {
    case EMFILE:
        return "sono finiti i descrittori di file che il programma può tenere aperti (il limite "
               "di \"ulimit -n\"): alza il limite";
    case ENFILE:
        return "sono finiti i descrittori di file del sistema: chiudi qualche programma";
    case ENOMEM:
        return "la memoria è finita: chiudi qualche programma";
    case ENOSPC:
        return "il disco è pieno: fai spazio";
    case EDQUOT:
        return "lo spazio concesso sul disco (la quota) è finito: fai spazio";
    case EROFS:
        return "il file system è di sola lettura";
    case EFBIG:
        return "il file supera la dimensione concessa (\"ulimit -f\")";
    }
    return "";
}

int apri_lettura(const char* nome, int* motivo)
{
    // O_NONBLOCK so that a FIFO opens at once instead of waiting for a writer.
    int fd = open(nome, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *motivo = motivo_di(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *motivo = APERTURA_NON_REGOLARE;
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *motivo = APERTURA_RIUSCITA;
    return fd;
}

FILE* apri_flusso_lettura(const char* nome, int* motivo)
{
    int scarto;
    int* dove = motivo ? motivo : &scarto;
    int fd = apri_lettura(nome, dove);
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        *dove = errno == ENOMEM ? APERTURA_MEMORIA : APERTURA_ALTRO;
        close(fd);
    }
    return f;
}

std::string cartella_del_file(const std::string& nome)
{
    size_t barra = nome.find_last_of('/');
    if (barra == std::string::npos)
        return ".";
    return barra == 0 ? "/" : nome.substr(0, barra);
}

// The bits the new file gets: those of the regular file it replaces, else
// those a plain creation under the current umask would give.
static mode_t permessi_per(const char* destinazione)
{
    struct stat st;
    if (lstat(destinazione, &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0777;  // never a set-id bit on a file of ours
    mode_t maschera = umask(0);
    umask(maschera);
    return 0666 & ~maschera;
}

// A unique name with a named temporary of its own, the signals blocked
// meanwhile so that none can come between the creation and the slot.
static int crea_con_nome(file_nuovo* f)
{
    sigset_t tutti, prima;
    sigfillset(&tutti);
    sigprocmask(SIG_BLOCK, &tutti, &prima);
    std::string modello = f->destinazione + ".XXXXXX";
    f->fd = mkostemp(&modello[0], O_CLOEXEC);
    if (f->fd >= 0) {
        f->nome = modello;
        f->segno = segna_provvisorio(modello.c_str());
    }
    sigprocmask(SIG_SETMASK, &prima, nullptr);
    return f->fd >= 0;
}

int crea_anonimo(const std::string& cartella)
{
    if (!provvisori_anonimi) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd = open(cartella.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EISDIR || errno == EINVAL))  // kernels and file systems without O_TMPFILE
        errno = EOPNOTSUPP;
    return fd;
}

int crea_provvisorio(const char* destinazione, file_nuovo* f)
{
    f->destinazione = destinazione;
    f->nome.clear();
    f->segno = -1;
    f->fd = crea_anonimo(cartella_del_file(f->destinazione));
    if (f->fd < 0 && errno == EOPNOTSUPP && !crea_con_nome(f))
        return 0;
    if (f->fd < 0)
        return 0;
    if (fchmod(f->fd, permessi_per(destinazione)) != 0) {
        scarta_provvisorio(f);
        return 0;
    }
    return 1;
}

int scrivi_tutto(int fd, const void* dati, size_t n)
{
    const char* p = static_cast<const char*>(dati);
    while (n > 0) {
        ssize_t fatti = write(fd, p, n);
        if (fatti < 0 && errno == EINTR)
            continue;
        if (fatti <= 0)
            return 0;
        p += fatti;
        n -= static_cast<size_t>(fatti);
    }
    return 1;
}

int provvisorio_in_memoria()
{
    int fd = memfd_create("dorvelta", MFD_CLOEXEC);
    // Kernels without memfd: an anonymous file in the temporary folder.
    if (fd < 0 && errno == ENOSYS)
        fd = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return fd;
}

int riversa(int da, int a)
{
    char blocco[1 << 16];
    for (off_t dove = 0;;) {
        ssize_t letti = pread(da, blocco, sizeof blocco, dove);
        if (letti < 0 && errno == EINTR)
            continue;
        if (letti < 0)
            return 0;
        if (letti == 0)
            return 1;
        if (!scrivi_tutto(a, blocco, static_cast<size_t>(letti)))
            return 0;
        dove += letti;
    }
}

int completa_provvisorio(file_nuovo* f)
{
    return f->fd >= 0 && fsync(f->fd) == 0;
}

std::string nome_provvisorio(const std::string& destinazione, int prova)
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    char coda[64];
    snprintf(coda, sizeof coda, ".%ld-%lx-%d", static_cast<long>(getpid()),
             static_cast<unsigned long>(t.tv_nsec) ^ static_cast<unsigned long>(t.tv_sec), prova);
    return destinazione + coda;
}

int collega_anonimo(int fd, const char* nome)
{
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    int fatto = linkat(AT_FDCWD, proc, AT_FDCWD, nome, AT_SYMLINK_FOLLOW);
    if (fatto != 0 && errno == ENOENT)  // no /proc: the descriptor itself, where allowed
        fatto = linkat(fd, "", AT_FDCWD, nome, AT_EMPTY_PATH);
    return fatto == 0;
}

int nomina_provvisorio(file_nuovo* f)
{
    if (!f->nome.empty())
        return 1;
    for (int prova = 0; prova < 100; prova++) {
        std::string nome = nome_provvisorio(f->destinazione, prova);
        int segno = segna_provvisorio(nome.c_str());
        if (collega_anonimo(f->fd, nome.c_str())) {
            f->nome = nome;
            f->segno = segno;
            return 1;
        }
        int errore = errno;
        togli_provvisorio(segno);
        if (errore != EEXIST)
            return 0;
    }
    return 0;
}

int nomina_se_serve(file_nuovo* f)
{
    if (!f->nome.empty())
        return 1;
    struct stat st;
    if (lstat(f->destinazione.c_str(), &st) != 0 && errno == ENOENT)
        return f->fd >= 0;  // nothing there: linked in directly later
    return nomina_provvisorio(f);
}

// Puts the temporary where its destination is; 1 when that holds the new content.
static int al_posto(file_nuovo* f)
{
    if (f->nome.empty()) {
        if (f->fd < 0)
            return 0;
        if (collega_anonimo(f->fd, f->destinazione.c_str()))
            return 1;
        // Something has come to stand there since: only a rename replaces it.
        if (errno != EEXIST || !nomina_provvisorio(f))
            return 0;
    }
    return rename(f->nome.c_str(), f->destinazione.c_str()) == 0;
}

int sostituisci_destinazione(file_nuovo* f)
{
    if (!al_posto(f))
        return 0;
    togli_provvisorio(f->segno);
    f->segno = -1;
    f->nome.clear();
    close(f->fd);
    f->fd = -1;
    if (cartelle_a_ogni_file)
        sincronizza_cartella(cartella_del_file(f->destinazione));  // the new entry itself reaches the disk
    return 1;
}

void cartelle_subito(int si)
{
    cartelle_a_ogni_file = si;
}

int sincronizza_cartella(const std::string& cartella)
{
    int fd = open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int fatto = fsync(fd) == 0;
    close(fd);
    return fatto;
}

int metti_al_posto(file_nuovo* f, int riuscito)
{
    if (riuscito && completa_provvisorio(f) && nomina_se_serve(f) && sostituisci_destinazione(f))
        return 1;
    scarta_provvisorio(f);
    return 0;
}

void scarta_provvisorio(file_nuovo* f)
{
    if (f->fd >= 0)
        close(f->fd);
    f->fd = -1;
    if (!f->nome.empty())
        unlink(f->nome.c_str());
    togli_provvisorio(f->segno);
    f->segno = -1;
    f->nome.clear();
}

int segna_provvisorio(const char* percorso)
{
    if (percorso == nullptr || strlen(percorso) >= PERCORSO_MASSIMO)
        return -1;
    for (int i = 0; i < SEGNI_MASSIMI; i++)
        if (!segno_valido[i]) {
            strcpy(segnati[i], percorso);
            std::atomic_signal_fence(std::memory_order_seq_cst);  // the handler sees a whole path or none
            segno_valido[i] = 1;
            return i;
        }
    return -1;
}

void togli_provvisorio(int segno)
{
    if (segno < 0 || segno >= SEGNI_MASSIMI)
        return;
    segno_valido[segno] = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void rimuovi_provvisori()
{
    for (int i = 0; i < SEGNI_MASSIMI; i++)
        if (segno_valido[i])
            unlink(segnati[i]);
}

void azzera_file_sicuri()
{
    provvisori_anonimi = 1;
    cartelle_a_ogni_file = 1;
    for (int i = 0; i < SEGNI_MASSIMI; i++)
        togli_provvisorio(i);
}

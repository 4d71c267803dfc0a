// Cache files: a header with the build's identity, the key and a table of
// sections laid out one after the other, each checked by its fingerprint.
#include "dorvelta/vocabolario/cache.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include "platform/eseguibile.h"
#include "platform/file_sicuri.h"
#include "platform/fili.h"
#include "platform/memoria.h"

int cache_attiva = 0;

uint64_t identita_cache = 0;

static const char MAGIA[8] = {'D', 'O', 'R', 'V', 'C', 'A', 'C', '3'};
const uint32_t VERSIONE_CACHE = 3;
const uint32_t ORDINE = 0x01020304;  // reads back otherwise on a machine of the other byte order

struct voce_sezione {
    uint64_t inizio, byte, impronta;
};

struct testata {
    char magia[8];
    uint32_t versione, ordine;
    uint64_t identita;  // identita_cache of the build that wrote it
    chiave_cache chiave;
    voce_sezione sezioni[SEZIONI_CACHE];
    uint64_t fine;      // the file's size: where its last section ends
    uint64_t impronta;  // of everything above
};

static const unsigned char* mappa = nullptr;
static size_t byte_mappa = 0;
static std::string cartella;
static std::string nome_aperto;  // the open cache's file, and what it was when opened
static dev_t dispositivo_aperto = 0;
static ino_t nodo_aperto = 0;

// Headroom before a cached file is marked used again (and the folder pruned then).
const int64_t SECONDI_TRA_USI = 3600;

void usa_cache(int si)
{
    cache_attiva = si;
}

// A stretch of a fingerprint's 32-byte steps, lane by lane: the sum of its
// words and the sum of the running sums, both counted from zero, so that
// stretches summed apart add up to exactly what one pass gives.
struct tratto_impronta {
    const unsigned char* p;
    size_t passi;
    uint64_t somma[4], somme[4];
};

static void somma_tratto(tratto_impronta* t)
{
    uint64_t a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 32 * t->passi; i += 32)
        for (int l = 0; l < 4; l++) {
            uint64_t x;
            memcpy(&x, t->p + i + 8 * l, 8);
            a[l] += x;
            b[l] += a[l];
        }
    memcpy(t->somma, a, sizeof a);
    memcpy(t->somme, b, sizeof b);
}

// The fingerprint of the n bytes at p from the sums of their whole steps,
// stretch after stretch in order.
static uint64_t chiudi_impronta(const unsigned char* p, size_t n, const tratto_impronta* tratti,
                                size_t quanti)
{
    // Running sums of the 64-bit words and of those sums, in four lanes: a
    // few additions per word, and every changed bit shows.
    uint64_t a[4] = {n, 1, 2, 3}, b[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < quanti; k++)
        for (int l = 0; l < 4; l++) {
            b[l] += tratti[k].passi * a[l] + tratti[k].somme[l];
            a[l] += tratti[k].somma[l];
        }
    const uint64_t primo = 0x9E3779B97F4A7C15ull;
    uint64_t r = 0;
    for (int k = 0; k < 4; k++)
        r = ((r ^ a[k]) * primo ^ b[k]) * primo;
    for (size_t i = n / 32 * 32; i < n; i++)
        r = (r ^ p[i]) * primo;
    r ^= r >> 29;
    r *= primo;
    return r ^ (r >> 32);
}

uint64_t impronta_byte(const void* dati, size_t n)
{
    tratto_impronta t = {static_cast<const unsigned char*>(dati), n / 32, {}, {}};
    somma_tratto(&t);
    return chiudi_impronta(t.p, n, &t, 1);
}

const size_t PEZZO_PREDEFINITO = size_t(4) << 20;
size_t impronta_pezzo = PEZZO_PREDEFINITO;

// The stretches of several blocks, taken in turn by the threads.
struct pezzi_impronta {
    std::vector<tratto_impronta> tratti;
    std::atomic<size_t> prossimo{0};
};

static void somma_pezzi(void* dati, size_t)
{
    pezzi_impronta* pezzi = static_cast<pezzi_impronta*>(dati);
    for (size_t k; (k = pezzi->prossimo.fetch_add(1)) < pezzi->tratti.size();)
        somma_tratto(&pezzi->tratti[k]);
}

void impronte_di(const unsigned char* const* dati, const size_t* byte, uint64_t* impronte, size_t quanti)
{
    pezzi_impronta pezzi;
    std::vector<size_t> primo(quanti + 1, 0);
    const size_t passi_pezzo = std::max<size_t>(1, impronta_pezzo / 32);
    for (size_t i = 0; i < quanti; i++) {
        primo[i] = pezzi.tratti.size();
        for (size_t da = 0, passi = byte[i] / 32; da < passi || da == 0; da += passi_pezzo)
            pezzi.tratti.push_back({dati[i] + 32 * da, std::min(passi_pezzo, passi - std::min(passi, da)), {}, {}});
    }
    primo[quanti] = pezzi.tratti.size();
    size_t totale = 0;
    for (size_t i = 0; i < quanti; i++)
        totale += byte[i];
    // Hundreds of MB are summed on every processor; a few on the calling thread alone.
    size_t fili = std::min<size_t>(processori(), totale / std::max<size_t>(1, impronta_pezzo));
    su_ogni_filo(std::max<size_t>(1, std::min(fili, pezzi.tratti.size())), somma_pezzi, &pezzi);
    for (size_t i = 0; i < quanti; i++)
        impronte[i] = chiudi_impronta(dati[i], byte[i], &pezzi.tratti[primo[i]], primo[i + 1] - primo[i]);
}

static uint64_t identita()
{
    if (identita_cache == 0) {
        // The format's own layout, the version and compiler, then the program's build-id.
        std::string id = "dorvelta " DORVELTA_VERSIONE " " __VERSION__;
        const uint64_t forma[] = {VERSIONE_CACHE, sizeof(testata), SEZIONI_CACHE, sizeof(void*), sizeof(long)};
        id.append(reinterpret_cast<const char*>(forma), sizeof forma);
        unsigned char build[64];
        id.append(reinterpret_cast<const char*>(build), identita_eseguibile(build, sizeof build));
        identita_cache = impronta_byte(id.data(), id.size()) | 1;
    }
    return identita_cache;
}

// Where a section of `byte` bytes starts after one ending at `fine`.
static uint64_t allineato(uint64_t fine)
{
    return (fine + 7) / 8 * 8;
}

// The most a cache file of a dictionary of `dimensione` bytes can take: its
// tables (the text, its converted letters, some 25 bytes a line at worst),
// the index's bitsets (their budget) and its per-length tables.
static uint64_t massimo_file(uint64_t dimensione)
{
    const uint64_t limite = uint64_t(1) << 40;
    return dimensione > limite ? limite : 32 * dimensione + (uint64_t(128) << 20);
}

// 1 when the header's sections lie one after the other from its end, each
// where the writer puts it, and the last ends where the file does.
static int sezioni_in_fila(const testata& t)
{
    uint64_t posizione = sizeof t;
    for (const voce_sezione& s : t.sezioni) {
        if (s.byte == 0)
            continue;
        if (s.inizio != allineato(posizione) || s.byte > t.fine - std::min(t.fine, s.inizio))
            return 0;
        posizione = s.inizio + s.byte;
    }
    return posizione == t.fine;
}

const char* cartella_cache()
{
    const char* xdg = getenv("XDG_CACHE_HOME");
    const char* casa = getenv("HOME");
    if (xdg && xdg[0] == '/')
        cartella = std::string(xdg) + "/dorvelta";
    else if (casa && casa[0] == '/')
        cartella = std::string(casa) + "/.cache/dorvelta";
    else
        cartella.clear();
    return cartella.c_str();
}

std::string nome_file_cache(const chiave_cache* k)
{
    const char* c = cartella_cache();
    if (!c[0])
        return "";
    char nome[64];
    snprintf(nome, sizeof nome, "/dizionario-%llx-%llx.indice",
             static_cast<unsigned long long>(k->dispositivo), static_cast<unsigned long long>(k->nodo));
    return std::string(c) + nome;
}

static bool stessa_chiave(const chiave_cache* a, const chiave_cache* b)
{
    return a->dispositivo == b->dispositivo && a->nodo == b->nodo &&
           a->dimensione == b->dimensione && a->secondi == b->secondi &&
           a->nanosecondi == b->nanosecondi && a->parametri == b->parametri;
}

// 1 when the mapped file is a sound cache of the key.
static int valida(const chiave_cache* chiave)
{
    if (byte_mappa < sizeof(testata))
        return 0;
    testata t;
    memcpy(&t, mappa, sizeof t);
    if (memcmp(t.magia, MAGIA, sizeof MAGIA) != 0 || t.versione != VERSIONE_CACHE ||
        t.ordine != ORDINE || t.identita != identita() || !stessa_chiave(&t.chiave, chiave) ||
        t.fine != byte_mappa || t.impronta != impronta_byte(mappa, offsetof(testata, impronta)) ||
        !sezioni_in_fila(t))
        return 0;
    const unsigned char* dati[SEZIONI_CACHE];
    size_t byte[SEZIONI_CACHE], quante = 0;
    uint64_t attese[SEZIONI_CACHE];
    for (const voce_sezione& s : t.sezioni) {
        if (s.byte == 0)
            continue;
        dati[quante] = mappa + s.inizio;
        byte[quante] = s.byte;
        attese[quante++] = s.impronta;
    }
    uint64_t trovate[SEZIONI_CACHE];
    impronte_di(dati, byte, trovate, quante);
    return std::equal(attese, attese + quante, trovate);
}

// Removes `nome` if it still is the file found wanting (a writer may have put a new one there since).
static void rimuovi_se_stesso(const std::string& nome, dev_t dispositivo, ino_t nodo)
{
    struct stat ora;
    if (lstat(nome.c_str(), &ora) == 0 && S_ISREG(ora.st_mode) && ora.st_dev == dispositivo &&
        ora.st_ino == nodo)
        unlink(nome.c_str());
}

static void pota_cartella(const std::string& tenuto);

// Marks the cache file fd (st) used, when it has not been for an hour: its
// time is what the folder is pruned by.
static void segna_uso(int fd, const struct stat& st, const std::string& nome)
{
    if (static_cast<int64_t>(time(nullptr)) - static_cast<int64_t>(st.st_mtime) < SECONDI_TRA_USI)
        return;
    futimens(fd, nullptr);
    pota_cartella(nome);
}

int apri_cache(const chiave_cache* chiave)
{
    chiudi_cache();
    std::string nome = nome_file_cache(chiave);
    if (!cache_attiva || nome.empty())
        return 0;
    int fd = open(nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st;
    // Only a regular file of our own, which no other user can have placed there.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return 0;
    }
    // Too short, or longer than the dictionary can need (a sparse file, say):
    // not even mapped.
    void* m = MAP_FAILED;
    if (st.st_size >= static_cast<off_t>(sizeof(testata)) &&
        static_cast<uint64_t>(st.st_size) <= massimo_file(chiave->dimensione))
        m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
        mappa = static_cast<const unsigned char*>(m);
        byte_mappa = static_cast<size_t>(st.st_size);
    }
    if (!mappa || !valida(chiave)) {
        close(fd);
        chiudi_cache();
        rimuovi_se_stesso(nome, st.st_dev, st.st_ino);
        return 0;
    }
    nome_aperto = nome;
    dispositivo_aperto = st.st_dev;
    nodo_aperto = st.st_ino;
    segna_uso(fd, st, nome);
    close(fd);
    return 1;
}

void scarta_cache()
{
    if (mappa)
        rimuovi_se_stesso(nome_aperto, dispositivo_aperto, nodo_aperto);
}

const void* sezione(int i, size_t* byte)
{
    *byte = 0;
    if (!mappa || i < 0 || i >= SEZIONI_CACHE)
        return nullptr;
    voce_sezione s;
    memcpy(&s, mappa + offsetof(testata, sezioni) + sizeof s * i, sizeof s);
    *byte = s.byte;
    return s.byte ? mappa + s.inizio : nullptr;
}

void chiudi_cache()
{
    if (mappa)
        munmap(const_cast<unsigned char*>(mappa), byte_mappa);
    mappa = nullptr;
    byte_mappa = 0;
    nome_aperto.clear();
}

size_t posto_sezione(const unsigned char* dati, size_t n, int i, size_t* byte)
{
    *byte = 0;
    if (n < sizeof(testata) || i < 0 || i >= SEZIONI_CACHE)
        return 0;
    voce_sezione s;
    memcpy(&s, dati + offsetof(testata, sezioni) + sizeof s * i, sizeof s);
    if (s.inizio > n || s.byte > n - s.inizio)
        return 0;
    *byte = s.byte;
    return s.byte ? s.inizio : 0;
}

void sigilla_cache(unsigned char* dati, size_t n, const chiave_cache* chiave, int anche_sezioni)
{
    if (n < sizeof(testata))
        return;
    testata t;
    memcpy(&t, dati, sizeof t);
    t.identita = identita();
    t.chiave = *chiave;
    t.fine = n;
    for (voce_sezione& s : t.sezioni)
        if (anche_sezioni && s.byte != 0 && s.inizio <= n && s.byte <= n - s.inizio)
            s.impronta = impronta_byte(dati + s.inizio, s.byte);
    memcpy(dati, &t, sizeof t);
    t.impronta = impronta_byte(dati, offsetof(testata, impronta));
    memcpy(dati, &t, sizeof t);
}

// Makes the folder and its parent, for our user only.
static int prepara_cartella(const std::string& c)
{
    size_t barra = c.find_last_of('/');
    if (barra != std::string::npos && barra > 0)
        mkdir(c.substr(0, barra).c_str(), 0700);
    if (mkdir(c.c_str(), 0700) != 0 && errno != EEXIST)
        return 0;
    struct stat st;
    return lstat(c.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// The cache folder opened, when it is a folder of our own.
static int apri_cartella()
{
    int fd = open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_uid != geteuid())) {
        close(fd);
        fd = -1;
        errno = EPERM;
    }
    return fd;
}

int tieni_cartella_cache()
{
    if (!cache_attiva || !cartella_cache()[0])
        return -1;
    // Usually there already: made only when it is not.
    int fd = apri_cartella();
    if (fd < 0 && errno == ENOENT && prepara_cartella(cartella))
        fd = apri_cartella();
    if (fd >= 0 && flock(fd, LOCK_SH | LOCK_NB) != 0) {  // being cleared: not waited for
        close(fd);
        fd = -1;
    }
    return fd;
}

// The cache file being written: its descriptor, its names and the block
// its bytes go out through.
static int fd_scrittura = -1;
static std::string nome_scrittura, temporaneo_scrittura;
static unsigned char* blocco_scrittura = nullptr;
static size_t byte_blocco = 0, pieni = 0;  // the block's size, and the bytes in it yet to go
static bool scrittura_riuscita = false;
const size_t BLOCCO_SCRITTURA = size_t(512) << 10;  // writes of this size take the system's large folios
size_t cache_blocco_scrittura = BLOCCO_SCRITTURA;
const size_t SEZIONE_DA_SOLA = size_t(16) << 10;  // a section kept in memory this big is not copied

// The file being written, in the cache folder: without a name until it is
// complete where the file system allows, so that a run killed meanwhile
// leaves nothing; elsewhere named after the file (*temporaneo), a name the
// folder's pruning takes away if it is left. A descriptor, or -1.
static int crea_temporaneo(const std::string& nome, std::string* temporaneo)
{
    temporaneo->clear();
    int fd = crea_anonimo(cartella);
    if (fd >= 0 || errno != EOPNOTSUPP)
        return fd;
    *temporaneo = nome + ".XXXXXX";
    return mkstemp(&(*temporaneo)[0]);
}

// Puts the complete file in place under `nome`: linked in when it has no
// name yet and nothing stands there, else renamed over it (under a name of
// its own first when it has none). 1 when done.
static int metti_in_cartella(int fd, const std::string& nome, std::string* temporaneo)
{
    if (temporaneo->empty()) {
        if (collega_anonimo(fd, nome.c_str()))
            return 1;
        for (int prova = 0; errno == EEXIST && temporaneo->empty() && prova < 100; prova++) {
            const std::string provvisorio = nome_provvisorio(nome, prova);
            if (collega_anonimo(fd, provvisorio.c_str()))
                *temporaneo = provvisorio;
        }
        if (temporaneo->empty())
            return 0;
    }
    return rename(temporaneo->c_str(), nome.c_str()) == 0;
}

int apri_scrittura_cache(const chiave_cache* chiave)
{
    lascia_scrittura_cache();
    std::string nome = nome_file_cache(chiave);
    if (!cache_attiva || nome.empty() || !prepara_cartella(cartella))
        return 0;
    std::string temporaneo;
    const size_t byte = std::max<size_t>(8, cache_blocco_scrittura);
    unsigned char* blocco = static_cast<unsigned char*>(blocco_nuovo(byte));
    int fd = blocco ? crea_temporaneo(nome, &temporaneo) : -1;
    if (fd < 0) {
        rendi_blocco(blocco, byte);
        return 0;
    }
    fd_scrittura = fd;
    nome_scrittura = nome;
    temporaneo_scrittura = temporaneo;
    blocco_scrittura = blocco;
    byte_blocco = byte;
    pieni = 0;
    scrittura_riuscita = true;
    return 1;
}

static void rendi_blocco_scrittura()
{
    rendi_blocco(blocco_scrittura, byte_blocco);
    blocco_scrittura = nullptr;
}

void lascia_scrittura_cache()
{
    if (fd_scrittura >= 0) {
        close(fd_scrittura);
        if (!temporaneo_scrittura.empty())
            unlink(temporaneo_scrittura.c_str());
    }
    fd_scrittura = -1;
    rendi_blocco_scrittura();
    byte_blocco = pieni = 0;
}

// The bytes in the block written out.
static void svuota_blocco()
{
    if (pieni > 0 && scrittura_riuscita)
        scrittura_riuscita = scrivi_tutto(fd_scrittura, blocco_scrittura, pieni);
    pieni = 0;
}

// Room for n bytes at the block's end, the block written out first when
// they do not fit after what it holds, and made bigger when they do not
// fit at all (a big dictionary's sections take tens of MB: on large pages,
// as the index's own tables); null when memory runs out.
static unsigned char* posto_nel_blocco(size_t n)
{
    if (pieni + n > byte_blocco)
        svuota_blocco();
    if (n > byte_blocco) {
        unsigned char* piu = static_cast<unsigned char*>(blocco_nuovo(n));
        if (!piu)
            return nullptr;
        rendi_blocco_scrittura();
        blocco_scrittura = piu;
        byte_blocco = n;
    }
    return blocco_scrittura + pieni;
}

// Section i of the file, `prima` zero bytes ahead of it: its bytes and
// their fingerprint. 0 (nothing written) when it turns out empty or memory
// runs out (the file then fails).
static size_t scrivi_sezione(int i, const sezione_cache& s, size_t prima, uint64_t* impronta)
{
    size_t byte = s.byte;
    const unsigned char* dati = static_cast<const unsigned char*>(s.dati);
    if (!s.fai && byte >= std::min(byte_blocco / 4, SEZIONE_DA_SOLA)) {
        // A big section goes straight out.
        static const char zeri[8] = {};
        impronte_di(&dati, &byte, impronta, 1);
        svuota_blocco();
        scrittura_riuscita = scrittura_riuscita && scrivi_tutto(fd_scrittura, zeri, prima) &&
                             scrivi_tutto(fd_scrittura, dati, byte);
        return byte;
    }
    unsigned char* posto = posto_nel_blocco(prima + byte);
    if (!posto) {
        scrittura_riuscita = false;
        return 0;
    }
    if (s.fai)
        byte = s.fai(i, posto + prima);
    else
        memcpy(posto + prima, dati, byte);
    if (byte == 0)
        return 0;
    memset(posto, 0, prima);
    dati = posto + prima;
    impronte_di(&dati, &byte, impronta, 1);
    pieni += prima + byte;
    return byte;
}

// The header's table filled in as the sections are written, one after the
// other past its room: those made when written are made in the block they
// go out through. The header last.
static int scrivi_sezioni(testata* t, const sezione_cache* sezioni)
{
    uint64_t posizione = sizeof *t;
    scrittura_riuscita = scrittura_riuscita && lseek(fd_scrittura, static_cast<off_t>(posizione), SEEK_SET) >= 0;
    for (int i = 0; scrittura_riuscita && i < SEZIONI_CACHE; i++) {
        if (sezioni[i].byte == 0)
            continue;
        const uint64_t inizio = allineato(posizione);
        voce_sezione& v = t->sezioni[i];
        const size_t byte = scrivi_sezione(i, sezioni[i], static_cast<size_t>(inizio - posizione), &v.impronta);
        if (byte == 0)
            continue;
        v.inizio = inizio;
        v.byte = byte;
        posizione = inizio + byte;
    }
    svuota_blocco();
    t->fine = posizione;
    t->impronta = impronta_byte(t, offsetof(testata, impronta));
    return scrittura_riuscita && pwrite(fd_scrittura, t, sizeof *t, 0) == static_cast<ssize_t>(sizeof *t);
}

void scrivi_cache(const chiave_cache* chiave, const sezione_cache* sezioni)
{
    if (fd_scrittura < 0 || nome_scrittura != nome_file_cache(chiave)) {
        if (!apri_scrittura_cache(chiave))
            return;
    }
    static testata t;
    memset(&t, 0, sizeof t);
    memcpy(t.magia, MAGIA, sizeof MAGIA);
    t.versione = VERSIONE_CACHE;
    t.ordine = ORDINE;
    t.identita = identita();
    t.chiave = *chiave;
    // Not flushed to the disk: a cache file lost is only made again.
    if (scrivi_sezioni(&t, sezioni) && metti_in_cartella(fd_scrittura, nome_scrittura, &temporaneo_scrittura)) {
        temporaneo_scrittura.clear();
        pota_cartella(nome_scrittura);
    }
    lascia_scrittura_cache();
}

namespace {
struct file_in_cartella {
    std::string nome;
    int64_t usato;
    uint64_t byte;
    bool temporaneo;
};
}  // namespace

// A cache file's name, or a temporary one of a writer (`temporaneo` then set).
static bool nome_di_cache(const char* nome, bool* temporaneo)
{
    const char* punto = strstr(nome, ".indice");
    if (strncmp(nome, "dizionario-", 11) != 0 || !punto)
        return false;
    *temporaneo = punto[7] == '.';
    return punto[7] == '\0' || *temporaneo;
}

// The cache folder's files of ours, but for `tenuto` and for temporaries
// a writer may still be at (made in the last hour).
static std::vector<file_in_cartella> file_della_cartella(const std::string& tenuto, int64_t adesso)
{
    std::vector<file_in_cartella> file;
    DIR* d = opendir(cartella.c_str());
    if (!d)
        return file;
    while (dirent* e = readdir(d)) {
        bool temporaneo;
        struct stat st;
        std::string nome = cartella + "/" + e->d_name;
        if (!nome_di_cache(e->d_name, &temporaneo) || nome == tenuto ||
            fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid() || (temporaneo && adesso - st.st_mtime < SECONDI_TRA_USI))
            continue;
        file.push_back({nome, static_cast<int64_t>(st.st_mtime), static_cast<uint64_t>(st.st_size), temporaneo});
    }
    closedir(d);
    return file;
}

// Removes the folder's files unused for SECONDI_SENZA_USO and temporaries
// left by a writer that never finished, then the least recently used while
// all of them, `tenuto` included, exceed BYTE_CARTELLA_CACHE.
static void pota_cartella(const std::string& tenuto)
{
    const int64_t adesso = static_cast<int64_t>(time(nullptr));
    std::vector<file_in_cartella> file = file_della_cartella(tenuto, adesso);
    std::sort(file.begin(), file.end(),
              [](const file_in_cartella& a, const file_in_cartella& b) { return a.usato > b.usato; });
    struct stat st;
    uint64_t totale = lstat(tenuto.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    for (const file_in_cartella& f : file) {
        if (f.temporaneo || adesso - f.usato > SECONDI_SENZA_USO) {
            unlink(f.nome.c_str());
            continue;
        }
        totale += f.byte;
        if (totale > BYTE_CARTELLA_CACHE)
            unlink(f.nome.c_str());
    }
}

void azzera_cache()
{
    chiudi_cache();
    lascia_scrittura_cache();
    cache_attiva = 0;
    cartella.clear();
    impronta_pezzo = PEZZO_PREDEFINITO;
    cache_blocco_scrittura = BLOCCO_SCRITTURA;
    identita_cache = 0;
}

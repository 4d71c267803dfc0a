// Cache files: a header with the key and a table of sections, each checked by its fingerprint.
#include "dorvelta/cache.h"
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/file_sicuri.h"

// Keeps tables between runs in a file that is a fixed header followed by sections starting at
// multiples of 8. apri_cache maps the file and keeps the mapping only if the header, the key and
// the section fingerprints agree; sezione then hands out pointers into it, which die at
// chiudi_cache or the next apri_cache. scrivi_cache lays out and writes a new file from sections
// in memory. Opening and writing both do nothing until usa_cache turns the cache on, and a failure
// in either just leaves the caller without a cache.
int cache_attiva = 0;

static const char MAGIA[8] = {'D', 'O', 'R', 'V', 'C', 'A', 'C', '1'};
const uint32_t VERSIONE_CACHE = 1;
const uint32_t ORDINE = 0x01020304;  // reads back otherwise on a machine of the other byte order

// inizio counts from the start of the file; byte 0 marks an absent section, whose other fields are
// then ignored.
struct voce_sezione {
    uint64_t inizio, byte, impronta;
};

// Stored as raw memory, so a change of layout needs a new VERSIONE_CACHE. impronta stays last
// because the fingerprint covers the bytes before it.
struct testata {
    char magia[8];
    uint32_t versione, ordine;
    chiave_cache chiave;
    voce_sezione sezioni[SEZIONI_CACHE];
    uint64_t impronta;  // of everything above
};

static const unsigned char* mappa = nullptr;
static size_t byte_mappa = 0;
static std::string cartella;

void usa_cache(int si)
{
    cache_attiva = si;
}

uint64_t impronta_byte(const void* dati, size_t n)
{
    // Running sums of the 64-bit words and of those sums, in four lanes: a
    // few additions per word, and every changed bit shows.
    const unsigned char* p = static_cast<const unsigned char*>(dati);
    // The length seeds the first lane. The b sums make order count: with n 64, lane 0 reading 5
    // then 9 ends with b 147, but 9 then 5 gives 151, while a is 78 both times.
    uint64_t a[4] = {n, 1, 2, 3}, b[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; k++) {
            uint64_t x;
            memcpy(&x, p + i + 8 * k, 8);
            a[k] += x;
            b[k] += a[k];
        }
    const uint64_t primo = 0x9E3779B97F4A7C15ull;
    uint64_t r = 0;
    for (int k = 0; k < 4; k++)
        r = ((r ^ a[k]) * primo ^ b[k]) * primo;
    // The tail shorter than 32 bytes goes in singly: of 70 bytes, 64 pass through the lanes and 6
    // through here.
    for (; i < n; i++)
        r = (r ^ p[i]) * primo;
    r ^= r >> 29;
    r *= primo;
    return r ^ (r >> 32);
}

// The pointer holds until the next call changes cartella. A relative path in either variable is
// ignored, and an empty result means there is no folder to use.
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

// Size and times are left out of the name, so a dictionary modified in place finds its old file,
// fails stessa_chiave and has it replaced at the next write.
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
        t.ordine != ORDINE || !stessa_chiave(&t.chiave, chiave) ||
        t.impronta != impronta_byte(mappa, offsetof(testata, impronta)))
        return 0;
    for (const voce_sezione& s : t.sezioni) {
        if (s.byte == 0)
            continue;
        // inizio is compared with byte_mappa first, so the subtraction after it cannot wrap
        // around.
        if (s.inizio % 8 != 0 || s.inizio < sizeof(testata) || s.inizio > byte_mappa ||
            s.byte > byte_mappa - s.inizio || impronta_byte(mappa + s.inizio, s.byte) != s.impronta)
            return 0;
    }
    return 1;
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
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        st.st_size < static_cast<off_t>(sizeof(testata))) {
        close(fd);
        return 0;
    }
    void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping outlives the descriptor.
    close(fd);
    if (m == MAP_FAILED)
        return 0;
    mappa = static_cast<const unsigned char*>(m);
    byte_mappa = static_cast<size_t>(st.st_size);
    if (!valida(chiave)) {
        chiudi_cache();
        return 0;
    }
    return 1;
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
}

void sigilla_cache(unsigned char* dati, size_t n, const chiave_cache* chiave, int anche_sezioni)
{
    if (n < sizeof(testata))
        return;
    testata t;
    memcpy(&t, dati, sizeof t);
    t.chiave = *chiave;
    for (voce_sezione& s : t.sezioni)
        if (anche_sezioni && s.byte != 0 && s.inizio <= n && s.byte <= n - s.inizio)
            s.impronta = impronta_byte(dati + s.inizio, s.byte);
    // The header goes back first because its fingerprint is computed over dati, which must already
    // hold the new key and section fingerprints; the second copy stores that fingerprint.
    memcpy(dati, &t, sizeof t);
    t.impronta = impronta_byte(dati, offsetof(testata, impronta));
    memcpy(dati, &t, sizeof t);
}

// Makes the folder and its parent, for our user only.
static int prepara_cartella(const std::string& c)
{
    size_t barra = c.find_last_of('/');
    // One missing parent level is made at most; if that fails, the next mkdir reports it.
    if (barra != std::string::npos && barra > 0)
        mkdir(c.substr(0, barra).c_str(), 0700);
    if (mkdir(c.c_str(), 0700) != 0 && errno != EEXIST)
        return 0;
    struct stat st;
    // lstat does not follow links, so a symbolic link in the folder's place is refused.
    return lstat(c.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

static int scrivi_sezioni(int fd, const testata& t, const sezione_cache* sezioni)
{
    static const char zeri[8] = {};
    if (!scrivi_tutto(fd, &t, sizeof t))
        return 0;
    uint64_t posizione = sizeof t;
    for (int i = 0; i < SEZIONI_CACHE; i++) {
        if (t.sezioni[i].byte == 0)
            continue;
        // The gap is at most 7 bytes, within zeri, as long as the offsets come from the rounding
        // in scrivi_cache.
        if (!scrivi_tutto(fd, zeri, t.sezioni[i].inizio - posizione) ||
            !scrivi_tutto(fd, sezioni[i].dati, sezioni[i].byte))
            return 0;
        posizione = t.sezioni[i].inizio + t.sezioni[i].byte;
    }
    return 1;
}

void scrivi_cache(const chiave_cache* chiave, const sezione_cache* sezioni)
{
    std::string nome = nome_file_cache(chiave);
    if (!cache_attiva || nome.empty() || !prepara_cartella(cartella))
        return;
    static testata t;
    memset(&t, 0, sizeof t);
    memcpy(t.magia, MAGIA, sizeof MAGIA);
    t.versione = VERSIONE_CACHE;
    t.ordine = ORDINE;
    t.chiave = *chiave;
    uint64_t posizione = sizeof t;
    for (int i = 0; i < SEZIONI_CACHE; i++) {
        if (sezioni[i].byte == 0)
            continue;
        // Rounds up to a multiple of 8: 1001 becomes 1008, and 1008 stays.
        posizione = (posizione + 7) / 8 * 8;
        t.sezioni[i] = {posizione, sezioni[i].byte, impronta_byte(sezioni[i].dati, sezioni[i].byte)};
        posizione += sezioni[i].byte;
    }
    t.impronta = impronta_byte(&t, offsetof(testata, impronta));
    // Being in the same folder, the temporary can be renamed over the old file in one step, so a
    // reader finds either the old cache or the complete new one.
    std::string temporaneo = nome + ".XXXXXX";
    int fd = mkstemp(&temporaneo[0]);
    if (fd < 0)
        return;
    int fatto = scrivi_sezioni(fd, t, sezioni);
    // close comes first so that it runs even after a failed write, and its own error also discards
    // the temporary.
    if (close(fd) != 0 || !fatto || rename(temporaneo.c_str(), nome.c_str()) != 0)
        unlink(temporaneo.c_str());
}

void azzera_cache()
{
    chiudi_cache();
    cache_attiva = 0;
    cartella.clear();
}

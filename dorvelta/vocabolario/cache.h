// Cache files: tables built from a dictionary, kept between runs in the user's cache folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What a cache file must match to serve a run.
struct chiave_cache {
    uint64_t dispositivo, nodo;  // the dictionary file's identity: it names the cache file
    uint64_t dimensione;         // its size
    int64_t secondi, nanosecondi;  // its modification time
    uint64_t parametri;          // anything else the tables depend on
};

// A section: its bytes, or (with `fai`) a section made only as the file is
// written, so that it never takes memory beside the others: fai(i, dove)
// puts section i at `dove`, which has room for `byte` bytes, and returns
// the bytes it took.
struct sezione_cache {
    const void* dati;
    size_t byte;
    size_t (*fai)(int i, void* dove) = nullptr;
};

const int SEZIONI_CACHE = 5 + 2 * 128;  // the number of sections every cache file has

extern int cache_attiva;  // 1 when runs may read and write cache files

// The identity of this build's cache files: their format's and the
// program's own (its build-id), so that a file another build wrote is never
// taken. 0 until first needed; a test may set another to play another build.
extern uint64_t identita_cache;

// The cache folder is kept to this: files unused for this long are removed,
// and beyond this total the least recently used (never the one in use).
const int64_t SECONDI_SENZA_USO = 30 * 24 * 3600;
const uint64_t BYTE_CARTELLA_CACHE = uint64_t(64) << 20;

// Lets runs use cache files (1) or not (0).
void usa_cache(int si);

// The folder of the cache files: $XDG_CACHE_HOME/dorvelta when that is an
// absolute path, else ~/.cache/dorvelta; "" when there is none.
const char* cartella_cache();

// Maps the cache file of the key read-only and checks it: its header (this
// build's identity, the key), its size (the end of its last section, within
// what a dictionary of the key's size can need), the sections laid out one
// after the other and the fingerprint of every one. 1 when it can serve,
// 0 (and nothing kept) when it is missing, foreign, stale or damaged; a file
// of ours that fails is removed at once, to be rebuilt by this run. A file
// used after an hour or more unused is marked used now, and the folder pruned.
int apri_cache(const chiave_cache* chiave);

// Removes the open cache's file, which its reader found not to describe the
// dictionary (only if its name still holds that file); what is mapped of it
// stays until chiudi_cache.
void scarta_cache();

// Section i of the open cache (8-byte aligned, checked), null when empty.
const void* sezione(int i, size_t* byte);

// Lets the open cache go; its sections must no longer be used.
void chiudi_cache();

// Writes a cache file for the key with SEZIONI_CACHE sections, replacing the
// old one only once complete, then prunes the folder. Failures are silent:
// the run goes on without.
void scrivi_cache(const chiave_cache* chiave, const sezione_cache* sezioni);

// Opens the cache file of the key ahead of scrivi_cache (its folder made,
// a temporary file created): 1 when done. lascia_scrittura_cache lets one
// opened go unwritten.
int apri_scrittura_cache(const chiave_cache* chiave);
void lascia_scrittura_cache();

// The cache folder, made if need be, held with a shared lock (flock) on the
// descriptor returned; -1 when it cannot be made, or is held exclusively. A
// process writing a cache file after its run holds it until the file is in
// place, and whoever removes the folder (the tests, the bench) takes the lock
// exclusively first, to wait for it.
int tieni_cartella_cache();

// The block a cache file's sections go out through, in bytes: it grows for
// a section made when written that does not fit, and the others go out on
// their own from 16 KB or a quarter of it up. Tests change it.
extern size_t cache_blocco_scrittura;

// The name of the cache file of the key ("" when there is no cache folder).
std::string nome_file_cache(const chiave_cache* chiave);

// Section i of the cache file image `dati` (n bytes): its offset, and its
// size in *byte (0 and 0 when the image has no such section in bounds).
size_t posto_sezione(const unsigned char* dati, size_t n, int i, size_t* byte);

// Puts the key and the header's fingerprint scrivi_cache would write (with
// anche_sezioni, every section's fingerprint too) into the header of the
// cache file image `dati` (n bytes), when it is long enough to hold one: what
// a damaged file needs to get past the fingerprints, for fuzzing.
void sigilla_cache(unsigned char* dati, size_t n, const chiave_cache* chiave, int anche_sezioni);

// A fast fingerprint of n bytes, for finding damage, not for security.
uint64_t impronta_byte(const void* dati, size_t n);

// impronta_byte of each of the `quanti` blocks (dati[i], byte[i] bytes)
// into impronte[i], their bytes summed in pieces of impronta_pezzo bytes on
// up to one thread per processor.
void impronte_di(const unsigned char* const* dati, const size_t* byte, uint64_t* impronte, size_t quanti);
extern size_t impronta_pezzo;

// No cache in use and no file open, as at start.
void azzera_cache();

// The dictionary file and the in-memory word table the search works on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

const int LETTERE_MASSIME = 127;  // longest word that can be placed

extern unsigned int numeroparole;      // words: one per line feed of the file, then any added after them
extern const signed char* lunghezza;   // letters of each word; 0 for a line that can never be placed
extern unsigned int maxlung;           // the largest length of all words
extern const uint64_t* parola;         // where each word's letters lie, from lettere_base: lunghezza bytes, no terminator
extern const char* lettere_base;       // the block parola counts from

// Word w's letters.
inline const char* lettere_di(unsigned int w)
{
    return lettere_base + parola[w];
}

// A letter is any byte above 0x40.
inline bool lettera(unsigned char c)
{
    return c > 0x40;
}

// A text gets a thread for its scan for every this many bytes, up to one per
// processor (0: one thread whatever its size).
extern size_t dizionario_byte_per_tratto;

// Fills the word table from the dictionary `nome`, read once to its end from
// the open stream `flusso` (its bytes stay in memory, see dorvelta/lettura;
// the stream is kept for the check before the copy, until chiudi_dizionario),
// and prints the word count. With cache_attiva, a cache file written by an
// earlier run on exactly these bytes is opened, for prepara_ricerca to take
// the index kept there. Returns 1 when the table is loaded (prepara_ricerca
// readies it for the search), 0 after telling the user why it is not.
int carica_dizionario(const char* nome, FILE* flusso);

// The cache file's sections: what the table was made from, then the index's
// (one pair per length: positions, bitsets; and the budget they were built
// with), then the table's own, which make it again without a scan of the
// text: each line's bytes (one each, 0 for the lines of 255 or more, whose
// word and length follow in pairs), each word's letters, and the words read
// as UTF-8 (word and offset pairs) with the letters they were converted to.
enum { SEZ_DATI, SEZ_LUNGHEZZA_1 };
const int SEZ_BILANCIO = SEZ_LUNGHEZZA_1 + 2 * LETTERE_MASSIME;
const int SEZ_RIGHE = SEZ_BILANCIO + 1;
const int SEZ_RIGHE_LUNGHE = SEZ_BILANCIO + 2;
const int SEZ_LUNGHEZZE = SEZ_BILANCIO + 3;
const int SEZ_ALTE = SEZ_BILANCIO + 4;
const int SEZ_LETTERE_ALTE = SEZ_BILANCIO + 5;

// 1 when the word table can go into a cache file of the open dictionary; 0
// when the cache is off, the file cannot be told or the table was changed
// after its load. scrivi_tabelle then writes the file with the table's
// sections and those in `sezioni` (SEZIONI_CACHE of them); the table must
// stay as it is until it returns.
struct sezione_cache;
int tabella_salvabile();
void scrivi_tabelle(const sezione_cache* sezioni);

// The key the cache file of the open dictionary fd is looked up by; 0 when
// the file cannot be told.
struct chiave_cache;
int chiave_tabelle(int fd, chiave_cache* k);

// Where word w's line starts in the text read (lunghezza_riga gives its length).
size_t inizio_riga(unsigned int w);

// Tells the user the word table did not fit in memory.
void scrivi_memoria_insufficiente();

// 1 when the open cache file was written for the loaded table.
int tabelle_da_cache();

const int COPIA_RIUSCITA = 1;
const int COPIA_ILLEGGIBILE = 0;  // the file could not be read again
const int COPIA_CAMBIATO = -1;    // its size, time or a chosen line is not what was loaded

// The first k from `da` on, below n, with segni[k] not 0; n when there is
// none. Eight flags are looked at a time over the long runs of clear ones.
unsigned int prossimo_segnato(const unsigned char* segni, unsigned int n, unsigned int da);

// Copies to `uscita`, in dictionary order, the line of every word w with
// scelte[w] not 0 as it was read (words added after the
// file's lines have none), line feed included, after checking that
// the file is still the one loaded (size and modification time on the kept
// descriptor) and each copied line still stands there. Returns a COPIA_ code;
// write errors on `uscita` are left to its owner.
int copia_righe(const unsigned char* scelte, FILE* uscita);

// Closes the dictionary file kept by carica_dizionario.
void chiudi_dizionario();

// Copies the first n letters of word w into buffer.
void preleva(char* buffer, int n, unsigned int w);

// Appends words (letters each, at most LETTERE_MASSIME) after the file's,
// numbered on from numeroparole; once only, before the search is readied
// (no cache file serves the table after). 0 when memory runs out.
int aggiungi_parole(const std::vector<std::string>& nuove);

// The words that are lines of the file: the first ones; any after them were added.
unsigned int parole_del_file();

// Makes word w one that is never placed (tables of our own only).
void escludi_parola(unsigned int w);

// Gives back the whole table and the text read (after the result file is
// written: the used lines are copied from the text). The index leans on
// them: libera_indice first.
void libera_parole();

// No table loaded and no file open, as at start.
void azzera_dizionario();

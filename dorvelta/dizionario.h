// The dictionary file and the in-memory word table the search works on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

const int LETTERE_MASSIME = 127;  // longest word that can be placed

extern unsigned int numeroparole;      // number of line feeds in the file = number of words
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

// Fills the word table from the dictionary `nome`, read once to its end from
// the open stream `flusso` (closed here; its bytes stay in memory, see
// dorvelta/lettura), and prints the word count. With cache_attiva, tables
// kept by an earlier run on exactly these bytes are taken instead of built,
// the index's included. Returns 1 when the table is loaded (prepara_ricerca
// readies it for the search), 0 after telling the user why it is not.
int carica_dizionario(const char* nome, FILE* flusso);

// Keeps the tables and the index built so far in the user's cache folder,
// for the next run on the same file (when cache_attiva, and only if this run
// built something the cache lacks). Call before libera_parole.
void salva_tabelle();

// The key the cache file of the open dictionary fd is looked up by; 0 when
// the file cannot be told.
struct chiave_cache;
int chiave_tabelle(int fd, chiave_cache* k);

// Where word w's line starts in the text read (lunghezza_riga gives its length).
size_t inizio_riga(unsigned int w);

// Tells the user the word table did not fit in memory.
void scrivi_memoria_insufficiente();

// 1 when the loaded table came from the cache.
int tabelle_da_cache();

// Writes to `uscita`, in dictionary order, the line of every word w with
// scelte[w] not 0 as it was read, line feed included; 0 when writing failed.
int copia_righe(const unsigned char* scelte, FILE* uscita);

// Copies the first n letters of word w into buffer.
void preleva(char* buffer, int n, unsigned int w);

// Gives back the whole table and the text read (after the result file is
// written: the used lines are copied from the text).
void libera_parole();

// No table loaded, as at start.
void azzera_dizionario();

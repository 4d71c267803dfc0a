// The word index: the words of each length in dictionary order, with bitsets
// of the letters at each position and of the words still free.
#pragma once
#include <cstddef>
#include <cstdint>

// Room for the letter bitsets, in 64-bit blocks: indice_blocchi_massimi plus
// indice_byte_per_lettera bytes for each letter of the dictionary's words,
// shared among the lengths by their letters. Positions past a length's share
// go unindexed (the search checks them word by word).
extern size_t indice_blocchi_massimi;
extern unsigned int indice_byte_per_lettera;

// Threads the letter bitsets of a big dictionary are built on: 0 for one per
// processor, 1 to build them on the calling thread alone (as a process that
// forks afterwards for work of its own may want). A dictionary gets a thread
// for every indice_parole_per_filo words, up to that.
extern int indice_fili;
extern unsigned int indice_parole_per_filo;

// Starts the index of the loaded word table: the words of each length and
// their free bits; the letter bitsets of a length are built on its first
// search. 1 when ready, 0 (index left empty, the search then scans) when
// memory runs out.
int costruisci_indice();

// Builds the letter bitsets of length n now, if they are not built yet, and
// in the same pass those of every other length up to the square's side.
void indice_prepara(int n);

// Makes length n's table of positions by word number now rather than once
// its searches have paid for it: for a process that forks workers, each of
// which would otherwise make its own.
void indice_prepara_posizioni(int n);

// The word list by length (numeroparole entries); null without an index.
const unsigned int* indice_elenco();

// Length n's position table (n * 256 entries) and bitsets (*blocchi blocks):
// 1 when built in this run, 2 when taken from the cache, 0 when it has none.
int indice_tavole(int n, const uint32_t** posti, const uint64_t** bit, size_t* blocchi);

// Gives the index back.
void libera_indice();

// Takes the letter bitsets kept in the open cache (written for the table just
// loaded) into the index just started, when they were built with this
// budget: 1 when taken; 0 with nothing taken, and the file removed when
// it proves unsound.
int indice_dalla_cache();

// Keeps the letter bitsets built so far, without their zero blocks, in the
// user's cache folder for the next run on the same file (when cache_attiva,
// and only if this run built something the cache lacks). Call before libera_parole.
void salva_tabelle();

// Set by a run that keeps its tables at its very end (it calls
// salva_tabelle last, before letting them go and ending): the cache file is
// then written by a process of its own, which salva_tabelle does not wait for.
extern int indice_salva_in_disparte;

// 1 while an index of the current word table is built.
int indice_pronto();

// The free-word bitsets, kept in step with the used flags by their owner:
// word w freed, word w used, every word freed.
void indice_libera(unsigned int w);
void indice_usa(unsigned int w);
void indice_tutte_libere();

// Forgets where every word lies, for a grid emptied.
void indice_svuota_posate();

// Where each word lies: basegriglia reports every path it lists a word on,
// togli_parola every word it takes out. indice_percorso gives the path of a
// word listed along exactly one path (1), else 0: the grid must be searched.
void indice_posata(int w, int x, int y, int direzione, int lungo);
void indice_tolta(int w);
int indice_percorso(int w, int* x, int* y, int* direzione, int* lungo);

// The first free word of n letters at or after `inizio` in cyclic dictionary
// order that passes `confronta` on the path; -1 if none does. Only the free
// bitsets say which words are free: flags changed behind their back go unseen.
long indice_cerca(unsigned int inizio, const char* lettere_percorso, const unsigned char* conteggi,
                  int n, int livello);

// The same query on a path read where it lies: the letter and the count of
// its first cell, and the distance from one cell to the next in both arrays.
// Stops at the first cell that rules out every word.
long indice_cerca_in_griglia(unsigned int inizio, const unsigned char* lettere,
                             const unsigned char* conteggi, long passo, int n, int livello);

// No index and the default budget, as at start.
void azzera_indice();

// The word index: the words of each length in dictionary order, with bitsets
// of the letters at each position and of the words still free.
#pragma once
#include <cstddef>
#include <cstdint>

extern size_t indice_blocchi_massimi;  // room for letter bitsets, in 64-bit blocks; positions past it go unindexed

// Builds the index of the loaded word table; 1 when ready, 0 (index left
// empty, the search then scans) when memory runs out.
int costruisci_indice();

// Gives the index back.
void libera_indice();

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

// No index and the default budget, as at start.
void azzera_indice();

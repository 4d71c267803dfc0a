// The word placement search and the removal of the words a placement overwrites.
#pragma once

const int LIVELLO_MASSIMO = 8;  // highest level: cells with up to 8 words may be overwritten

// 1: the reference search, as the plain transcription does it: the whole
// word table scanned instead of the index, every direction's path tested
// cell by cell, a removed word looked for in the whole grid. The same words.
extern int ricerca_lineare;

// Readies the loaded word table for the search: its index and its used
// flags, all clear. 1 on success, 0 when memory runs out.
int prepara_ricerca();

// Starts a word at the empty interior cell (x, y), in the lengths and
// directions allowed (see vincoli); with restricted ones or theme words the
// word may also start before the cell and cover it. 1 on success, 0 with the
// grid unchanged.
int inserisci_parola(int x, int y);

// Lays a word of n letters along the path at the level; 1 on success, 0 with the grid unchanged.
int scrivi_parola_dorvelta(int x, int y, int direzione, unsigned char n, int livello);

// The first free word of n letters, at or after word `inizio` in cyclic order,
// that passes confronta on the path; -1 if none does. Visits every word.
long cerca_parola(unsigned int inizio, const char* lettere_percorso, const unsigned char* conteggi,
                  int n, int livello);

// Takes word w out of the whole grid and frees it.
void togli_parola(int w);

// Clears every path cell covered by 1 to `livello` words, removing those
// words; a cell holding a theme word's letter is left alone.
void cancella_parole(int x, int y, int direzione, int lungo, int livello);

// The indexed search, as at start.
void azzera_ricerca();

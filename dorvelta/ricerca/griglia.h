// The grid under construction, its paths, and the reserved solution cells.
#pragma once
#include <vector>
#include "dorvelta/ricerca/parametri.h"

const unsigned char BLOCCATA = '=';  // border and solution cells

extern unsigned char griglia[LATO_GRIGLIA][LATO_GRIGLIA];         // cell letters [x][y]; 0 empty
extern unsigned char griglia_numero[LATO_GRIGLIA][LATO_GRIGLIA];  // words covering each cell
extern int griglia_parole[LATO_GRIGLIA][LATO_GRIGLIA][PAROLE_PER_CASELLA];  // their numbers, slots 0..count-1

// Counts the changes to which cells are blocked (a grid reset, solution cells
// placed or cleared): what depends on the blocked cells alone holds while it
// stays the same.
extern unsigned long griglia_blocchi;

// Moves (x, y) one step in the direction; a code outside 0..7 makes no step.
void avanza(int* x, int* y, int direzione);

// The step avanza makes in the direction, along x and y, for a loop to add.
void passi_di(int direzione, int* dx, int* dy);

// Resets the whole grid for a new attempt: border blocked, all else empty.
// The used flags are azzera_usate's.
void inizializza();

// 1 if some interior cell is empty.
int blocchi_vuoti();

// 1 if no cell of the path is blocked.
int controlla_caselle_bloccate(int x, int y, int direzione, int lungo);

// 1 if every cell of the path is empty.
int controlla_caselle_vuote(int x, int y, int direzione, int lungo);

// Walks the path: with scrivi 0 reads each cell's letter and count into
// lettere and conteggi; otherwise writes lettere into the cells and appends
// `numero` to each cell's list.
void basegriglia(int x, int y, int direzione, int lungo, char* lettere, int numero,
                 unsigned char* conteggi, int scrivi);

// Takes word w out of the list of cell (x, y); the cell is emptied once no word is left.
void togli_dalla_casella(int w, int x, int y);

// Where each placed word lies: for every word some cell lists, a path of its
// letters in the grid taken from the first and last cells that list it, read
// from the end its first letter is at; in word order, one entry per word.
struct cammino {
    int x, y, direzione;  // its first letter's cell; direzione -1 when its ends lie on no line
};
struct cammino_posato {
    unsigned int parola;
    cammino via;
};
std::vector<cammino_posato> cammini_delle_parole();
// Word w's path in what cammini_delle_parole gave; nullptr when no cell lists it.
const cammino* cammino_di(const std::vector<cammino_posato>& cammini, unsigned int w);

// Blocks `soluzione` interior cells at random, at least five apart in reading
// order: by random passes over the square while they are expected to succeed
// soon (see probabilita.h), else by one direct draw. Every so often the passes
// ask `interrompi` (when given), which returns 1 to stop. Returns 1 when done,
// 0 when stopped or when the square cannot hold them.
int inserisci_soluzione(int (*interrompi)() = nullptr);

// Every cell zero, border included, as at start.
void azzera_griglia();

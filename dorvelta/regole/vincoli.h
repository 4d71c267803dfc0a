// What the setter may ask of the words taken from the dictionary: their
// lengths and the directions they run in.
#pragma once
#include <string>

const int LUNGHEZZA_MINIMA = 4;           // shortest word the search lays, unless told
const unsigned int TUTTE_LE_DIREZIONI = 0xFF;  // one bit a direction, bit d for direction d

extern int lunghezza_minima;            // shortest dictionary word to lay
extern int lunghezza_massima;           // longest, 0 for the side of the square
extern unsigned int direzioni_permesse;  // the directions words may run in
extern int vincoli_dati;                // 1 once any of the above was given

// Sets the lengths (massima 0 for the side) and the directions.
void imposta_lunghezze(int minima, int massima);
void imposta_direzioni(unsigned int direzioni);

// The longest length in a square of side `lato`.
int massima_per_lato(int lato);

// The directions named in `testo`: a level (facile, medio, difficile) or
// names among N, NE, E, SE, S, SO, O, NO separated by commas; 0 when the
// text names none or something else.
unsigned int leggi_direzioni(const char* testo);

// The compass name of a grid direction code: "N", "NE", "E", "SE", "S", "SO",
// "O", "NO" for 0 to 7 ("E" left to right, "S" top to bottom), as
// leggi_direzioni reads them; "" for others.
const char* nome_direzione(int direzione);

// How the words in the directions `direzioni` read, for the solver:
// "in orizzontale, in verticale e in diagonale, nei due versi" for all eight,
// else the directions one by one ("da sinistra a destra e dall'alto in basso").
std::string descrizione_direzioni(unsigned int direzioni);

// Words of every length from four and in every direction, as at start.
void azzera_vincoli();

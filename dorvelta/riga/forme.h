// The puzzle's shape as the setter asks for it: a name, a text file or a PNG
// read here, then the mask made to the grid's size and put in force.
#pragma once
#include <string>
#include "dorvelta/ricerca/forma.h"

// The mask drawn in a text, row by row: '#' or a letter is a cell, '.' or a
// space is none; the empty rows and columns round it are taken off, and a
// box of more than 4096 by 4096 cells is refused. 0 with
// *errore (in Italian, saying where) when some other character is there or
// no cell is. *prima_riga and *prima_colonna, when given, take the 0-based
// line and column of the text where the box begins.
int maschera_da_testo(const std::string& testo, maschera* m, std::string* errore, int* prima_riga = nullptr,
                      int* prima_colonna = nullptr);

// The mask of a PNG file's bytes: a dark, opaque pixel is a cell, at the
// image's own size. 0 with *errore when they are no PNG that can be read (or
// this build, or this system, has no libpng).
int maschera_da_png(const std::string& dati, maschera* m, std::string* errore);

// --forma's value: a shape's name, known without reading, or a file, read
// now and kept. 1 when it is either; 0 with *errore in Italian (to follow the
// file's name, or, with *uso set, a whole usage message).
int leggi_forma_data(const char* valore, std::string* errore, int* uso);

// The columns and rows of the text file read, which a grid takes as its own
// when no side was given; 0 when no text file was read.
int misura_del_disegno(int* larga, int* alta);

// Once the side is known (dimensione): the mask of the shape `nome` (as
// --forma gave it, null for none) or of the rectangle `larghezza` by
// `altezza` (0 for a square), made to the grid's size, checked and put in
// force, the square's side then its bounding square's. 1 when there is none
// to make or it is in force, 0 after telling the user why the shape cannot
// hold words, and where.
int prepara_forma(const char* nome, int larghezza, int altezza);

// The message for a mask that cannot hold words of `minima` letters: "" when it can.
// The place it names is `righe_prima` rows and `colonne_prima` columns on from the
// mask's (the margin round a drawing read at its own size).
std::string perche_forma_inadatta(const maschera& m, int minima, unsigned int direzioni, int righe_prima = 0,
                                  int colonne_prima = 0);

// No shape read, as at the start of a run.
void azzera_forme();

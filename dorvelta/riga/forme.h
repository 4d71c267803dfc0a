// The puzzle's shape as the setter asks for it: a name, a text file or a PNG
// read here, then the mask made to the grid's size and put in force.
#pragma once
#include <string>
#include "dorvelta/ricerca/forma.h"

// The mask drawn in a text, row by row: '#' or a letter is a cell, '.' or a
// space is none; the empty rows and columns round it are taken off. 0 with
// *errore (in Italian, saying where) when some other character is there or
// no cell is.
int maschera_da_testo(const std::string& testo, maschera* m, std::string* errore);

// The mask of a PNG file: a dark, opaque pixel is a cell, at the image's own
// size. 0 with *errore when the file is no PNG that can be read (or this
// build, or this system, has no libpng).
int maschera_da_png(const char* nome, maschera* m, std::string* errore);

// --forma's value: a shape's name, kept for later, or a file, read now; a
// text file gives the grid its size when --lato did not. -1 to go on, else
// the exit status after telling on standard error what is wrong.
int leggi_forma_data(const char* valore);

// Once the side is known: the mask of the shape or rectangle asked, made to
// the grid's size, checked and put in force (the square's side then its
// bounding square's); 1 when there is none to make or it is in force, 0
// after telling the user why the shape cannot hold words, and where.
int prepara_forma();

// The message for a mask that cannot hold words of `minima` letters: "" when it can.
std::string perche_forma_inadatta(const maschera& m, int minima, unsigned int direzioni);

// No shape read, as at the start of a run.
void azzera_forme();

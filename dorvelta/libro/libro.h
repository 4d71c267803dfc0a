// A book of puzzles: one per seed, made by worker processes on every processor.
#pragma once
#include <string>
#include "dorvelta/regole/gioco.h"

// Reads the phrase file (when given) and makes the book's folder, before the
// parameters are asked: 1 to go on, 0 after telling the user what is wrong.
int prepara_libro();

// Makes the book: puzzle i (from 0) gets the seed seme + i, the phrase of
// line i + 1 of the phrase file when there is one, and the files
// puzzle-NNN.txt (and puzzle-NNN.svg, .png, .json, .html as asked, .pdf with
// --file-separati) in the folder. With --pdf, each worker hands the book a
// record of each puzzle it made, and the book draws them all in one PDF once
// they are done.
// Workers forked once the index is built, `processi` of them (else one per
// processor), take the puzzles in turn and call una_corsa(nome) for each just
// as a single run would (2 from it: one of its outputs cannot be written);
// una_corsa leaves the dictionary, the index and the word table as it found
// them, for the worker's next puzzle. With a progress bar on a terminal and a
// summary at the end, in seed order. Returns the exit status: 0 when every
// puzzle was made, 1 when some were not (each told).
int scrivi_libro(int (*una_corsa)(const char* nome), const char* nome);

// A puzzle's record, as a worker hands it to the book for its one PDF: its
// number `numero` and content `g`, its length first.
std::string registra_gioco(long numero, const contenuto_gioco& g);

// Reads back the record at *p in `testo` into *numero and *g and moves *p
// past it; 0 when there is none whole there, or it does not hold together.
int rileggi_gioco(const std::string& testo, size_t* p, long* numero, contenuto_gioco* g);

// No phrases and no book, as at start.
void azzera_libro();

// A book of puzzles: one per seed, made by worker processes on every processor.
#pragma once

// Reads the phrase file (when given) and makes the book's folder, before the
// parameters are asked: 1 to go on, 0 after telling the user what is wrong.
int prepara_libro();

// Makes the book: puzzle i (from 0) gets the seed seme + i, the phrase of
// line i + 1 of the phrase file when there is one, and the files
// puzzle-NNN.txt (and puzzle-NNN.pdf, .svg, .png, .json, .html as asked) in the folder.
// Workers forked once the index is built, `processi` of them (else one per
// processor), take the puzzles in turn and call una_corsa(nome) for each just
// as a single run would (2 from it: one of its outputs cannot be written);
// una_corsa leaves the dictionary, the index and the word table as it found
// them, for the worker's next puzzle. With a progress bar on a terminal and a
// summary at the end, in seed order. Returns the exit status: 0 when every
// puzzle was made, 1 when some were not (each told).
int scrivi_libro(int (*una_corsa)(const char* nome), const char* nome);

// No phrases and no book, as at start.
void azzera_libro();

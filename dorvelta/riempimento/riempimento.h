// The fill built for puzzles: long words laid first, at the cells that have
// the fewest ways to be covered, each word read at one place only, none lying
// inside another, and the holes left mended by taking out the words around them.
#pragma once

// 1 when every free cell of the square (solution cells blocked) lies on some
// path of free cells, in a direction allowed, as long as the shortest word
// the setter allows: otherwise no word could ever cover it.
int caselle_coperibili();

// Fills the free cells of the grid, its solution cells blocked and the theme
// laid, with dictionary words in the lengths and directions allowed, so that
// every word laid reads at exactly one place of the square as the solver sees
// it (the phrase's letters in the solution cells) and none lies wholly inside
// the cells of another. `interrompi` (when given) is asked now and then and
// returns 1 to stop. 1 when the square is full, 0 when this attempt gives up
// (the grid is then in no particular state: start a new attempt).
int riempi_lungo(int (*interrompi)());

// Within a book of `giochi` puzzles made from the seed `seme` on, puzzle
// `numero` (from 0) lays only its share of the dictionary's words: each word
// falls by a seeded hash of its letters to one puzzle and the next ones, a
// tenth of the book's puzzles in all (one puzzle in a book of fewer than
// ten), so that no word other than the theme's comes back in more, and each
// puzzle stays the same whatever was made before it. `giochi` 0 (as at
// start) or 1: every word.
void dividi_parole(unsigned int seme, long giochi, long numero);

// The theme words: added to the word table, laid first in every attempt, and
// never overwritten or taken out by the search that fills the rest.
#pragma once
#include <string>
#include <vector>

extern unsigned char* parola_tema;         // per word of the table: 1 for a theme word; null without a theme
extern std::vector<unsigned int> parole_tema;  // the theme words' numbers, in the theme file's order
extern std::vector<std::string> lettere_tema;  // their letters, kept once the word table is given back
extern std::vector<unsigned int> parole_preferite;  // the preferred words' numbers, in their file's order

// Appends the theme words, then the preferred ones (grid letters each), to
// the word table; to be called before the search is readied. 0 when memory
// runs out.
int aggiungi_tema(const std::vector<std::string>& parole, const std::vector<std::string>& preferite = {});

// 1 for a word the fill lays first and never takes out: a theme word or a preferred one.
int parola_tenuta(unsigned int w);

// 1 while there are theme words to lay.
int tema_presente();

// Lays every theme word in the empty grid, longest first, each at a random
// place it fits (where it crosses most letters already laid), in the
// directions allowed. 1 when all are in, 0 when one found no place.
int posa_tema();

// 1 when the cell holds a letter of a theme word.
int casella_del_tema(int x, int y);

// No theme.
void azzera_tema();

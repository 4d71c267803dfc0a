// The setter's choices of words, put to the loaded word table: how the
// dictionary was read, the words to leave out, the theme words, and the
// lengths asked for against the side.
#pragma once

// After the dictionary is loaded: says how it was read, leaves out the words
// of the --escludi list and reads the --tema list, naming the theme words
// that can never be laid. 1 to go on, 0 after a message.
int prepara_scelte();

// With the side known: names the theme words too long for it, adds the others
// to the word table (leaving out the dictionary's own copies of them), and
// checks that the lengths asked for leave words that fit. To be called before
// the search is readied. 1 to go on, 0 after a message.
int scelte_per_lato();

// Forgets the theme read.
void azzera_scelte();

// Word lists of the setter's own (theme words, words to leave out): one word
// a line, in any encoding a dictionary may have, read whole.
#pragma once
#include <string>
#include <vector>

const int VOCE_BUONA = 0;        // the word is in the grid's letters
const int VOCE_NON_LETTERA = 1;  // a space, digit or sign between its letters
const int VOCE_ASSENTE = 2;      // a letter the grid cannot hold
const int VOCE_CONTROLLO = 3;    // a control character (C0, DEL, C1), NUL included

struct voce_elenco {
    std::string lettere;  // the word in grid letters (VOCE_BUONA only)
    std::string mostrata;  // the line as the console shows it
    int stato;            // a VOCE_ code
};

// Reads the list `nome`: every line holding something but spaces becomes a
// voce, its spaces and line ending at either end left out; a last line
// without a line feed counts too. Sets *codifica to how it was read. Returns
// 1, or 0 after telling the user the file cannot be read.
int leggi_elenco(const char* nome, std::vector<voce_elenco>* voci, int* codifica);

// 1 when the list `nome` opens for reading, so that a missing one is told
// before the dictionary is loaded; else 0 after telling why.
int elenco_apribile(const char* nome);

// The printable puzzle: the grid with its word list, and the answer key, drawn with cairo.
#pragma once
#include <string>
#include <vector>
#include "dorvelta/regole/gioco.h"

struct parola_stampata {
    std::string lettere;  // upper case, UTF-8
    std::string chiave;   // base letters, for the alphabetical order
    int x0, y0, x1, y1;   // its two end cells
    bool tema;            // a theme word, listed first under its own heading
};

extern std::vector<parola_stampata> parole_stampate;  // the listed words, in listed order

// Takes the listed words and their paths from the puzzle content (`gioco`).
void raccogli_parole();

// Writes the files asked for with --pdf, --svg and --png into the
// temporaries of the outputs, to be put in place by conferma_uscite; 1 on
// success (or when none was asked), 0 after a message.
int scrivi_pagine();

// The name of the answer key's file for a one-page format: "-soluzione"
// before the extension.
std::string nome_seconda_pagina(const std::string& nome);

// No words collected, as at start.
void azzera_pagine();

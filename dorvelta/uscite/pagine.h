// The printable puzzle: the grid with its word list, and the answer key, drawn with cairo.
#pragma once
#include <string>
#include <vector>
#include "dorvelta/regole/gioco.h"
#include "dorvelta/uscite/formati.h"

struct parola_stampata {
    std::string lettere;  // upper case, UTF-8
    std::string chiave;   // base letters, for the alphabetical order
    int x0, y0, x1, y1;   // its two end cells
    bool tema;            // a theme word, listed first under its own heading
};

extern std::vector<parola_stampata> parole_stampate;  // the listed words, in listed order

// Takes the listed words and their paths from the puzzle content (`gioco`,
// or `g`).
void raccogli_parole();
void raccogli_parole_di(const contenuto_gioco& g);

// Where each line of a word list (text, and whether it is a heading) goes
// in columns of `per_colonna` rows: in order, a heading never left alone at
// a column's foot (it heads the next column instead, a blank row left).
struct posto_riga {
    int colonna, riga;
};
std::vector<posto_riga> posti_elenco(const std::vector<std::pair<std::string, bool>>& righe,
                                     int per_colonna);

// A page of a book and the puzzles on it (their places among the book's
// puzzles drawn: the one puzzle, or the keys of a solutions page).
enum { PAGINA_FRONTESPIZIO, PAGINA_BIANCA, PAGINA_GIOCO, PAGINA_ELENCO, PAGINA_SOLUZIONI };
struct pagina_libro {
    int tipo;
    std::vector<size_t> giochi;
};

// The pages of a book, in order (the first is page 1, a right-hand page):
// the title page and its blank back when asked, then a page for each
// puzzle, or two facing ones (grid on the left, after a blank page when
// needed) for one whose list is apart, then the solutions,
// `chiavi_per_pagina` keys to a page.
std::vector<pagina_libro> piano_libro(const std::vector<bool>& elenco_a_parte, int chiavi_per_pagina,
                                      bool frontespizio);

// The book as one PDF in `nome`, written as an output of the run (put in
// place by conferma_uscite): `giochi` are its puzzles, `numeri` their
// numbers in the book; a title page with `titolo_libro` when `frontespizio`.
// Metadata and an outline with every puzzle and the solutions. 1 on
// success, 0 after a message.
int scrivi_libro_pdf(const std::string& nome, const std::vector<contenuto_gioco>& giochi,
                     const std::vector<long>& numeri, const std::string& titolo_libro,
                     bool frontespizio);

// Writes the files asked for with --pdf, --svg and --png into the
// temporaries of the outputs, to be put in place by conferma_uscite; 1 on
// success (or when none was asked), 0 after a message.
int scrivi_pagine();

// When pages are asked for: the printing libraries loaded, the font
// configuration read and the page font opened, once per process (a book
// does it before its workers fork, so that no puzzle pays for it). 1 when
// ready or when no page is asked for, 0 after a message.
int prepara_pagine();

// Gives the font caches back, for leak checkers to see a clean exit; the
// next page opens them again.
void libera_pagine();

// The name of the answer key's file for a one-page format: "-soluzione"
// before the extension.
std::string nome_seconda_pagina(const std::string& nome);

// The list's own page's file, for a one-page format when the list cannot
// stand legibly beside the grid: "-parole" before the extension.
std::string nome_pagina_elenco(const std::string& nome);

// No words collected, as at start.
void azzera_pagine();

// The setter's page's requests: the form's fields read and bounded, the
// command line they stand for, and the console's words taken back to the
// field they concern.
#pragma once
#include <map>
#include <string>
#include <vector>

// The shapes the page offers, in its order; the first is the plain square
// (no --forma). A new shape is one more line of the table.
struct forma_pagina {
    const char* nome;     // as --forma takes it
    const char* scritta;  // as the page shows it
};
extern const forma_pagina FORME_PAGINA[];
extern const int NUMERO_FORME;

// The outputs a request may ask for: the puzzle to show (its JSON) or a file to download.
enum uscita_richiesta { USCITA_VISTA, USCITA_PDF, USCITA_HTML, USCITA_JSON, USCITA_SVG };

// The bounds of a request's fields.
const size_t BYTE_TITOLO = 100;
const size_t BYTE_FRASE = 300;
const size_t BYTE_TEMA = 4000;
const size_t PAROLE_TEMA = 100;
const size_t BYTE_PAROLA = 60;
const size_t BYTE_NUMERO = 12;

// A puzzle asked by the page.
struct richiesta_gioco {
    std::vector<std::string> opzioni;  // the options a command line would give, files not named
    std::vector<std::string> uscite;   // the options of the output file, named as in the worker's folder
    std::string tema;                  // the theme words, one a line; empty when none
    unsigned int seme = 0;
    uscita_richiesta uscita = USCITA_VISTA;
    std::string file;                  // the output file in the worker's folder
};

// A message for one field of the form ("" for the form as a whole).
struct messaggio_campo {
    std::string campo, testo;
};

// Reads the form's fields into *r: `seme_casuale` is the seed when the form
// gives none. 1 when the request can go to a worker, else 0 with *errore
// saying which field is wrong and why.
int leggi_richiesta(const std::multimap<std::string, std::string>& campi, uscita_richiesta uscita,
                    unsigned int seme_casuale, richiesta_gioco* r, messaggio_campo* errore);

// The output named by a download's field (pdf, html, json, svg); 0 when it names none.
int uscita_di_nome(const std::string& nome, uscita_richiesta* uscita);

// The command line that makes the same puzzle from `dizionario` (none for
// the program's own), each argument quoted for a shell where needed.
std::string riga_di_comando(const richiesta_gioco& r, const std::string& dizionario = "");

// The field a console message concerns, "" when none in particular.
std::string campo_del_messaggio(const std::string& testo);

// From a failed run: its usage error (standard error) or else the last
// thing its console told, as the page shows it.
messaggio_campo errore_della_corsa(const std::string& errori, const std::string& console);

// From a run that made its puzzle: the notices worth showing beside their
// field (theme words left out, a phrase's symbols).
std::vector<messaggio_campo> avvisi_della_corsa(const std::string& console);

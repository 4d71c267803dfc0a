// The command line's options.
#pragma once
#include <string>

extern const char* output;         // the result file's name (the book's folder with --quanti)
extern int opzioni_date;           // how many options the command line gave
extern int lato_dato;              // side given as an option, 0 to ask it (a rectangle's longer side)
extern int larghezza_data;         // a rectangle's columns and rows from --lato WxH, 0 for a square
extern int altezza_data;
extern const char* forma_data;     // --forma's value: a shape's name or a file; null when not given
extern int soluzione_data;         // solution cells given (or the phrase's letters), 0 to ask
extern int seme_dato;              // 1 when the seed was given
extern unsigned int seme;          // the seed of the run
extern const char* file_pdf;       // printable puzzle files, null when not asked
extern const char* file_svg;
extern const char* file_png;
extern const char* file_json;      // the puzzle as JSON, null when not asked
extern const char* file_html;      // the puzzle as a page to play in a browser, null when not asked
extern const char* titolo;         // the puzzle's title on its pages
extern const char* file_tema;      // the theme words' file, null when not given
extern const char* file_preferite; // the words to lay first where they fit, null when not given
extern const char* file_escludi;   // the file of the words never to use, null when not given
extern std::string frase;          // the solution phrase's letters only, UTF-8
extern std::string frase_scritta;  // the solution phrase as given, empty when none
extern int senza_cache;            // 1 after --senza-cache
extern long quanti;                // puzzles of the book, 0 for a single run
extern const char* file_frasi;     // the book's phrase file, one phrase per line; null when none
extern int riempimento_classico;   // 1 after --riempimento classico: puzzles filled by the sweep
extern int formato_pagine;         // the pages' size, an index in `formati` (0, A4, when not given)
extern int file_separati;          // 1 after --file-separati: a book's puzzles also in files of their own
extern int senza_accenti;          // 1 after --senza-accenti: the grid's letters printed without accents
extern int titolo_dato;            // 1 when --titolo was given
extern long processi;              // puzzles of the book made at once, 0 for one per processor
extern int servi;                  // 1 after --servi: the setter's page is served
extern long porta_servi;           // its port (8080 when not given, 0 for any free one)
extern const char* indirizzo_servi;  // the address it listens on

// Reads the options and leaves in *argc, *argv the program name followed by
// the other arguments (the dictionary first). Returns -1 when the run is to
// go on, otherwise the exit status (0 after --help or --version, 2 after a
// usage message on standard error, 1 when printing was asked of a build
// without it).
int leggi_opzioni(int* argc, char*** argv);

// A --lato value: a side N (both set to N) or WxH, each from LATO_MINIMO to
// LATO_MASSIMO_GIOCO; 0 when it is neither.
int leggi_lato(const char* testo, int* larghezza, int* altezza);

// 1 when an output is "-", standard output (then the console goes to standard error).
int su_uscita_standard();

// 1 when this build can draw pages.
int stampa_disponibile();

// Tells on standard error what is wrong with the command line and how to ask
// for help; returns the usage exit status, 2.
int uso_errato(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// Puts back the state of a command line with no options, limits, word
// lengths, directions and encoding included.
void azzera_opzioni();

// Makes the phrase of `testo` the solution's, its letters the number of
// solution cells; returns that number, 0 when it has no letters, -1 when it
// is not UTF-8 without control characters (NUL included).
int usa_frase(const std::string& testo);

// For one puzzle of a book: its seed and the files it goes to (null for a page not asked).
void cambia_corsa(unsigned int seme_nuovo, const char* risultato, const char* pdf, const char* svg,
                  const char* png, const char* json, const char* html);

// The seed given, else the current time; kept in `seme`.
unsigned int scegli_seme();

// The command line's options.
#pragma once
#include <string>

extern const char* output;         // the result file's name
extern int lato_dato;              // side given as an option, 0 to ask it
extern int soluzione_data;         // solution cells given (or the phrase's letters), 0 to ask
extern int seme_dato;              // 1 when the seed was given
extern unsigned int seme;          // the seed of the run
extern const char* file_pdf;       // printable puzzle files, null when not asked
extern const char* file_svg;
extern const char* file_png;
extern std::string frase;          // the solution phrase without its spaces, UTF-8
extern int senza_cache;            // 1 after --senza-cache

// Reads the options and leaves in *argc, *argv the program name followed by
// the other arguments (the dictionary first). Returns -1 when the run is to
// go on, otherwise the exit status (0 after --help or --version, 2 after a
// usage message on standard error, 1 when printing was asked of a build
// without it).
int leggi_opzioni(int* argc, char*** argv);

// 1 when this build can draw pages.
int stampa_disponibile();

// Puts back the state of a command line with no options, limits included.
void azzera_opzioni();

// The seed given, else the current time; kept in `seme`.
unsigned int scegli_seme();

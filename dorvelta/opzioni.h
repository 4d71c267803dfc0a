// The command line's options and the limits they put on a run.
#pragma once
#include <string>

const int RINUNCIA_TENTATIVI = 1;  // motivo_rinuncia: the attempts ran out
const int RINUNCIA_SECONDI = 2;    // motivo_rinuncia: the time ran out

extern int lato_dato;              // side given as an option, 0 to ask it
extern int soluzione_data;         // solution cells given (or the phrase's letters), 0 to ask
extern int seme_dato;              // 1 when the seed was given
extern unsigned int seme;          // the seed of the run
extern long limite_tentativi;      // attempts before giving up, 0 for no limit
extern long limite_secondi;        // seconds before giving up, 0 for no limit
extern const char* file_pdf;       // printable puzzle files, null when not asked
extern const char* file_svg;
extern const char* file_png;
extern std::string frase;          // the solution phrase without its spaces, UTF-8
extern int motivo_rinuncia;        // why the run gave up: 0 or a RINUNCIA_ code
extern int senza_cache;            // 1 after --senza-cache

// Reads the options and leaves in *argc, *argv the program name followed by
// the other arguments (the dictionary first). Returns -1 when the run is to
// go on, otherwise the exit status (0 after --help or --version, 2 after a
// usage message on standard error, 1 when printing was asked of a build
// without it).
int leggi_opzioni(int* argc, char*** argv);

// Puts back the state of a command line with no options.
void azzera_opzioni();

// The seed given, else the current time; kept in `seme`.
unsigned int scegli_seme();

// Starts the clock of the seconds limit.
void avvia_limiti();

// 1, with motivo_rinuncia set, once the seconds limit has passed.
int tempo_scaduto();

// 1, with motivo_rinuncia set, once `fatti` attempts reach the limit.
int tentativi_esauriti(long fatti);

// Tells the user why the run gave up.
void scrivi_rinuncia();

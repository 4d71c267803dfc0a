// Helpers shared by the tests: scratch folders, fixture files, child processes.
#pragma once
#include <string>
#include "tests/cartella.h"

// Thirty short words, the dictionary of the result-file fixture.
extern const std::string DIZIONARIO_PICCOLO;

// The folder XDG_CACHE_HOME names for every run in this test process.
const std::string& cartella_cache_dei_test();

// Waits for the processes writing a cache file into XDG folder `xdg`'s
// cache folder (they hold it locked) to be done.
void aspetta_scrittori_cache(const std::string& xdg);

// Removes a scratch folder and everything in it.
void rimuovi_cartella(const std::string& cartella);

// Writes `contenuto` to `percorso`, replacing it.
void scrivi_file(const std::string& percorso, const std::string& contenuto);

// leggi_opzioni on a command line split at its spaces (after "dorvelta");
// its standard error into *errori. The options stay as read.
int opzioni_da_riga(const std::string& riga, std::string* errori);

// The whole content of a file ("" if it does not open).
std::string leggi_file(const std::string& percorso);

// Writes the bytes as a dictionary in a scratch folder and loads it; returns
// what carica_dizionario returns.
int carica_testo(const std::string& contenuto);

// Runs the program in `cartella` with the arguments, `ingresso` as standard
// input, standard output captured into *uscita (standard error as well, unless
// `errori` is given to receive it apart); returns the exit status (128 +
// signal when killed). Bounded by `secondi`.
int esegui_programma(const std::string& cartella, const std::string& argomenti,
                     const std::string& ingresso, std::string* uscita, int secondi = 60,
                     std::string* errori = nullptr);

// For a run of esegui_programma seeded from the clock: the seed it reported,
// else the clock's seconds while the last run went (the seed is one of them);
// for failure messages, as SCOPED_TRACE(seme_della_corsa(uscita)).
std::string seme_della_corsa(const std::string& uscita);

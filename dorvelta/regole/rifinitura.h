// A full square made ready for the solver: the list of words to find, each
// read at one place only, with the grid mended where no such list exists.
#pragma once
#include <cstdint>
#include <vector>
#include "dorvelta/regole/unicita.h"

extern std::vector<unsigned char> elencata;  // per word number, 1 on the solver's list; empty when no list was made

// 1 when the run makes something a solver reads: a phrase, printable pages, the JSON or the HTML export.
int gioco_chiesto();

// A letter as the solver reads it: without its accent after --senza-accenti.
uint32_t come_letta(uint32_t u);

// Word w's letters as the solver reads them.
std::vector<uint32_t> lettere_lette(unsigned int w);

// The square as the solver sees it: the grid's letters, the phrase's letters
// in the reserved cells in reading order (none without a phrase).
quadro quadro_del_solutore();

// The words laid in the grid with their paths, and in *numeri their word numbers.
std::vector<parola_posata> parole_posate(std::vector<int>* numeri);

// After an attempt filled the square, and only when gioco_chiesto: picks the
// list, taking out and replacing the words that read twice where the list
// cannot do without them. 1 with `elencata` set; 0 when the attempt has to
// start over. Without a game asked for, clears `elencata` and returns 1.
int rifinisci();

// The list over the words laid, without mending: 1 with `elencata` set when
// every laid word reads at its own place only and they cover the square; 0
// otherwise. Without a game asked for, clears `elencata` and returns 1.
int elenca_senza_riparare();

// No list made, as at the start of a run.
void azzera_rifinitura();

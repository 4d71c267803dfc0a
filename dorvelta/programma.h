// The generator's front end: start-up, dialogue, generation run and result file.
#pragma once

extern int dimensione;      // side of the square, read at the console
extern int soluzione;       // number of solution cells, read at the console
extern const char* output;  // the result file's name
extern const char* const INDIRIZZO_CONTATTO;  // contact address shown in the banner

const int LATO_MINIMO = 5;   // smallest side of the square
const int LATO_MASSIMO = 20;  // largest side of the square

// Most solution cells a square of side `lato` holds five apart: lato*lato/5 rounded up.
int massimo_soluzione(int lato);

// The whole program; returns the exit status (0 as the user asked, 1 on failure).
int dorvelta_main(int argc, char** argv);

// Asks the square's side and the number of solution cells; 1 when both are
// acceptable, 0 after telling the user which is not.
int chiedi_parametri();

// Draws the banner on the text screen.
void disegna_intestazione();

// One sweep over every interior cell from a random corner; 0 if some cell
// could not start a word.
int spazzata();

// Runs attempts until one fills the square (1) or Escape ends the run (0).
int esegui_generazione();

// Writes the grid and the used words' lines, as read from the dictionary
// (named `dizionario`), to `output`, replacing it only once complete; 1 on
// success, 0 after a message.
int scrivi_risultato(const char* dizionario);

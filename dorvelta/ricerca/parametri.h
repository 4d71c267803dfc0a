// The run's parameters (side and solution cells), their bounds, and the grid's storage shape.
#pragma once

const int LATO_MINIMO = 5;          // smallest side of the square
const int LATO_MASSIMO = 20;        // largest side of the square of a plain run
const int LATO_MASSIMO_GIOCO = 30;  // largest side of a puzzle's grid, square or not
const int LATO_GRIGLIA = LATO_MASSIMO_GIOCO + 2;  // storage per side: border ring plus the interior cells
const int PAROLE_PER_CASELLA = 17;  // words a cell can list

extern int dimensione;        // side of the square (a shape's or rectangle's bounding square)
extern int soluzione;         // number of solution cells
extern const int passo_x[8];  // column step of each direction, clockwise from up
extern const int passo_y[8];  // row step of each direction

// Most solution cells a square of side `lato` holds five apart: lato*lato/5 rounded up.
int massimo_soluzione(int lato);

// Set the side and the number of solution cells.
void imposta_dimensione(int lato);
void imposta_soluzione(int caselle);

// Puts back the parameters of a run not yet asked for.
void azzera_parametri();

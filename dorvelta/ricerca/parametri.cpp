// The run's parameters and the grid's directions.
#include "dorvelta/ricerca/parametri.h"

// Holds the run's side and solution count in globals that setters overwrite unchecked.
int dimensione = 0;
int soluzione = 0;
// Directions d and (d + 4) % 8 are opposites.
const int passo_x[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int passo_y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

int massimo_soluzione(int lato)
{
    // Adding 4 rounds up: side 6 gives 40 / 5 = 8.
    return (lato * lato + 4) / 5;
}

void imposta_dimensione(int lato)
{
    dimensione = lato;
}

void imposta_soluzione(int caselle)
{
    soluzione = caselle;
}

void azzera_parametri()
{
    dimensione = 0;
    soluzione = 0;
}

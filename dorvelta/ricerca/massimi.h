// The most solution cells each side takes in practice: measured, not computed.
#pragma once

// The largest count of solution cells for which a square of side `lato`
// (5 to 20) is found in under ten seconds for 19 seeds in 20 on the default
// dictionary (scripts/misura_limiti measures it); never above
// massimo_soluzione(lato). 0 for a side out of range.
int massimo_pratico(int lato);

// The most solution cells the grid in force takes: massimo_pratico of the
// side for a square of 5 to 20, else (a shape, a rectangle, a larger square)
// one cell in PRESENTI_PER_CASELLA of its cells, never above one in five.
const int PRESENTI_PER_CASELLA = 6;
int massimo_della_griglia();

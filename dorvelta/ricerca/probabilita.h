// The odds of the random passes that place the solution cells.
#pragma once

// Expected passes above which the solution cells are drawn directly instead:
// a million passes take about three seconds on the largest square.
const double PASSATE_ATTESE_MASSIME = 1e6;

// The chance that one pass over a square of `area` cells places all `celle`
// cells: each position is hit with chance 1/q, q = area div celle, a hit skips
// the next four positions, and the pass fails when it runs off the end first.
// 0 when the square cannot hold them.
double riuscita_passata(int area, int celle);

// The expected number of passes, 1 / riuscita_passata; infinite when it is 0.
double passate_attese(int area, int celle);

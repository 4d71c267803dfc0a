// The odds of the random passes that place the solution cells.
#include "dorvelta/ricerca/probabilita.h"
#include <limits>
#include <vector>

const int SALTO = 5;  // a hit's own position and the four it skips

double riuscita_passata(int area, int celle)
{
    if (area <= 0 || celle <= 0 || celle > area)
        return 0;
    const double colpo = 1.0 / (area / celle);
    // qui[p]: the chance of standing at position p with the hits so far placed.
    std::vector<double> qui(area + SALTO, 0.0), dopo(area + SALTO, 0.0);
    qui[0] = 1;
    double riuscita = 0;
    for (int fatti = 0; fatti < celle; fatti++) {
        for (int p = 0; p < area; p++) {
            const double colpito = qui[p] * colpo;
            if (fatti + 1 == celle)
                riuscita += colpito;
            else
                dopo[p + SALTO] += colpito;
            qui[p + 1] += qui[p] - colpito;
        }
        qui.swap(dopo);
        dopo.assign(dopo.size(), 0.0);
    }
    return riuscita;
}

double passate_attese(int area, int celle)
{
    double p = riuscita_passata(area, celle);
    return p > 0 ? 1 / p : std::numeric_limits<double>::infinity();
}

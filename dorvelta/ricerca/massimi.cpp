// The most solution cells each side takes in practice: measured, not computed.
#include "dorvelta/ricerca/massimi.h"
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/ricerca/parametri.h"

// Sides 5 to 20, as scripts/misura_limiti printed them.
static const int MASSIMI[LATO_MASSIMO - LATO_MINIMO + 1] = {
    // misura_limiti: inizio
    5, 8, 10, 12, 16, 20, 25, 28, 33, 39, 45, 52, 57, 62, 60, 80,
    // misura_limiti: fine
};

int massimo_pratico(int lato)
{
    if (lato < LATO_MINIMO || lato > LATO_MASSIMO)
        return 0;
#ifdef DORVELTA_MISURA
    return massimo_soluzione(lato);  // the build that measures them takes every count
#else
    const int misurato = MASSIMI[lato - LATO_MINIMO];
    const int teorico = massimo_soluzione(lato);
    return misurato < teorico ? misurato : teorico;
#endif
}

int massimo_della_griglia()
{
    if (!forma_attiva && dimensione <= LATO_MASSIMO)
        return massimo_pratico(dimensione);
    const int celle = forma_attiva ? celle_della_maschera(forma) : dimensione * dimensione;
    const int teorico = (celle + 4) / 5;
    return celle / PRESENTI_PER_CASELLA < teorico ? celle / PRESENTI_PER_CASELLA : teorico;
}

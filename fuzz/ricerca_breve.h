// A short bounded search shared by the fuzz targets, and what follows it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/ricerca/usate.h"
#include "platform/casuale.h"

// `giri` sweeps over a lato by lato square with `celle` solution cells, seed
// 1: every cell left empty gets one inserisci_parola call per sweep.
inline void cerca_un_poco(int lato, int celle, int giri)
{
    imposta_dimensione(lato);
    imposta_soluzione(celle);
    semina(1);
    inizializza();
    azzera_usate();
    inserisci_soluzione();
    for (int giro = 0; giro < giri; giro++)
        for (int x = 1; x <= dimensione; x++)
            for (int y = 1; y <= dimensione; y++)
                if (griglia[x][y] == 0)
                    inserisci_parola(x, y);
}

// When `copia`, the used lines copied (to /dev/null) as into a result file;
// then the table, the index and the flags given back and the dictionary closed.
inline void copia_e_libera(bool copia)
{
    if (copia) {
        FILE* nulla = fopen("/dev/null", "wb");
        copia_usate(nulla);
        fclose(nulla);
    }
    libera_indice();
    libera_parole();
    libera_usate();
    chiudi_dizionario();
}

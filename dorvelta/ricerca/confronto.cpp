// The fit of a candidate word to a path, shared by the index and the plain scan.
#include "dorvelta/ricerca/confronto.h"
#include "dorvelta/ricerca/parametri.h"

int confronta(const char* lettere_percorso, const char* candidata, const unsigned char* conteggi,
              int n, int livello)
{
    for (int i = 0; i < n; i++) {
        if (conteggi[i] >= PAROLE_PER_CASELLA)
            return 0;
        if (conteggi[i] > livello && lettere_percorso[i] != candidata[i])
            return 0;
    }
    return 1;
}

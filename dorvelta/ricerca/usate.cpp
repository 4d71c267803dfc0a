// The used-word flags and the index's free-word bitsets, changed together.
#include "dorvelta/ricerca/usate.h"
#include <cstdlib>
#include <cstring>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/indice.h"
#include "platform/memoria.h"

unsigned char* parolausata = nullptr;
// The size parolausata was allocated with: numeroparole may already belong to another table when
// the block is given back.
static size_t byte_usate = 0;

int alloca_usate()
{
    libera_usate();
    byte_usate = numeroparole;
    parolausata = static_cast<unsigned char*>(blocco_nuovo(byte_usate));
    return parolausata != nullptr;
}

void libera_usate()
{
    rendi_blocco(parolausata, byte_usate);
    parolausata = nullptr;
    byte_usate = 0;
}

void segna_usata(unsigned int w)
{
    parolausata[w] = 1;
    indice_usa(w);
}

// Touches no cell: togli_parola takes the word out of the grid before calling this.
void segna_libera(unsigned int w)
{
    parolausata[w] = 0;
    indice_libera(w);
}

unsigned int prossima_usata(unsigned int w)
{
    return prossimo_segnato(parolausata, numeroparole, w);
}

void azzera_usate()
{
    // Null before alloca_usate and after libera_usate; the index is still reset then.
    if (parolausata)
        memset(parolausata, 0, numeroparole);
    indice_tutte_libere();
}

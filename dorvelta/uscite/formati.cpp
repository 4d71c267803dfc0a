// The paper sizes pages are drawn on.
#include "dorvelta/uscite/formati.h"
#include <strings.h>

// Holds the paper sizes and finds them by name; their order matters, since callers get an index.
const formato_carta formati[FORMATI] = {
    {"A4", 595.28, 841.89, 42, 14, 4},
    {"A5", 419.53, 595.28, 30, 12, 2},
    {"lettera", 612, 792, 42, 14, 4},
    {"6x9", 432, 648, 32, 12, 2},
};

int formato_per_nome(const char* nome)
{
    for (int i = 0; i < FORMATI; i++)
        if (strcasecmp(nome, formati[i].nome) == 0)
            return i;
    // 2 is the index of "lettera", so both spellings give one size.
    return strcasecmp(nome, "letter") == 0 ? 2 : -1;
}

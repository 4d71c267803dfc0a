// Opening the dictionary for reading: regular files only, with no wait on FIFOs.
#include "dorvelta/vocabolario/apertura.h"

FILE* apri_regolare(const char* nome, int* motivo)
{
    return apri_flusso_lettura(nome, motivo);
}

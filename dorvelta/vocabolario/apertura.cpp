// Opening the dictionary for reading: regular files only, with no wait on FIFOs.
#include "dorvelta/vocabolario/apertura.h"
#include <cerrno>
#include "platform/terminale.h"

// Passes the opening on to apri_flusso_lettura and turns the reason code left in *motivo into a
// console message in Italian. The two functions share no state: the caller carries the code from
// one to the other.
FILE* apri_regolare(const char* nome, int* motivo)
{
    return apri_flusso_lettura(nome, motivo);
}

void scrivi_apertura_fallita(const char* nome, int motivo)
{
    if (motivo == APERTURA_NON_REGOLARE) {
        scrivi_console("\nIl file \"%s\" non è un file regolare.\n", nome);
    } else if (motivo == APERTURA_PERMESSO) {
        scrivi_console("\nNon ho il permesso di leggere il file \"%s\".\n"
                       "Controlla i permessi del file e delle cartelle che lo contengono.\n", nome);
    } else if (motivo == APERTURA_COLLEGAMENTI) {
        scrivi_console("\nIl nome \"%s\" passa per troppi collegamenti simbolici "
                       "(forse uno rimanda a se stesso).\n", nome);
    } else if (motivo == APERTURA_DESCRITTORI || motivo == APERTURA_MEMORIA) {
        // spiega_errore is given errno values, so APERTURA_MEMORIA becomes ENOMEM and
        // APERTURA_DESCRITTORI becomes EMFILE.
        scrivi_console("\nNon riesco ad aprire il file \"%s\": %s.\n", nome,
                       spiega_errore(motivo == APERTURA_MEMORIA ? ENOMEM : EMFILE).c_str());
    } else if (motivo == APERTURA_ALTRO) {
        scrivi_console("\nNon riesco ad aprire il file \"%s\".\n", nome);
    } else {
        // A code without a branch above is reported as a missing file.
        scrivi_console("\nNon esiste il file \"%s\".\n", nome);
    }
}

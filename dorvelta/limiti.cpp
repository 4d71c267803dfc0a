// The run's limits: its clock, the attempts made, and why it gave up.
#include "dorvelta/limiti.h"
#include <ctime>
#include "platform/terminale.h"

// Keeps one run's attempt and time limits in globals. imposta_limiti sets them, avvia_limiti
// starts the clock, and the two tests note in motivo_rinuncia which limit was reached, for
// scrivi_rinuncia to tell the user. A limit of 0 means no limit.
long limite_tentativi = 0;
long limite_secondi = 0;
int motivo_rinuncia = 0;

static timespec inizio_corsa;

void imposta_limiti(long tentativi, long secondi)
{
    limite_tentativi = tentativi;
    limite_secondi = secondi;
}

void avvia_limiti()
{
    motivo_rinuncia = 0;
    clock_gettime(CLOCK_MONOTONIC, &inizio_corsa);
}

int tempo_scaduto()
{
    if (limite_secondi == 0)
        return 0;
    timespec ora;
    clock_gettime(CLOCK_MONOTONIC, &ora);
    // The nanosecond part may be negative and the sum still holds: from 10 s 900000000 ns to 12 s
    // 100000000 ns it gives 2 - 0.8 = 1.2 seconds.
    double passati = static_cast<double>(ora.tv_sec - inizio_corsa.tv_sec) +
                     static_cast<double>(ora.tv_nsec - inizio_corsa.tv_nsec) / 1e9;
    if (passati < static_cast<double>(limite_secondi))
        return 0;
    motivo_rinuncia = RINUNCIA_SECONDI;
    return 1;
}

int tentativi_esauriti(long fatti)
{
    // With a limit of 5, fatti = 4 goes on and 5 gives up.
    if (limite_tentativi == 0 || fatti < limite_tentativi)
        return 0;
    motivo_rinuncia = RINUNCIA_TENTATIVI;
    return 1;
}

void scrivi_rinuncia()
{
    if (motivo_rinuncia == RINUNCIA_SECONDI)
        scrivi_console("\nTempo scaduto: nessun dorvelta trovato in %ld %s.\n", limite_secondi,
                       limite_secondi == 1 ? "secondo" : "secondi");
    else
        scrivi_console("\nTentativi esauriti: nessun dorvelta trovato in %ld %s.\n",
                       limite_tentativi, limite_tentativi == 1 ? "tentativo" : "tentativi");
}

void azzera_limiti()
{
    imposta_limiti(0, 0);
    motivo_rinuncia = 0;
}

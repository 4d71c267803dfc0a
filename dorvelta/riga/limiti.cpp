// The run's limits: its clock, the attempts made, and why it gave up.
#include "dorvelta/riga/limiti.h"
#include <ctime>
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/ricerca/parametri.h"
#include "platform/terminale.h"

// Decides when a search must stop and tells the user why. avvia_limiti settles the seconds limit
// and notes the start, so it must run after imposta_limiti and before the elapsed time is read.
// The three tests then compare time, attempts or theme failures with their bounds, and the one
// that trips leaves its code in motivo_rinuncia, from which scrivi_rinuncia picks the message.
long limite_tentativi = 0;
long limite_secondi = -1;
int motivo_rinuncia = 0;

static double inizio_corsa = 0;
static int secondi_predefiniti = 0;  // the limit is SECONDI_SENZA_TERMINALE, not given
static double passo_simulato = 0;    // the simulated clock's step, 0 for the real clock
static double ora_simulata = 0;

// The run's clock, in seconds from an arbitrary start.
static double orologio()
{
    // Each reading moves the simulated clock, the one in avvia_limiti included: with a step of 1
    // the start is 1, and the next reading, 2, gives one second passed.
    if (passo_simulato > 0)
        return ora_simulata += passo_simulato;
    timespec ora;
    // The monotonic clock keeps a change of the system's date from stretching or cutting the
    // limit.
    clock_gettime(CLOCK_MONOTONIC, &ora);
    return static_cast<double>(ora.tv_sec) + static_cast<double>(ora.tv_nsec) / 1e9;
}

void orologio_simulato(double passo)
{
    passo_simulato = passo;
    ora_simulata = 0;
}

void imposta_limiti(long tentativi, long secondi)
{
    limite_tentativi = tentativi;
    limite_secondi = secondi;
}

void avvia_limiti()
{
    motivo_rinuncia = 0;
    // Must be taken before the next lines replace the -1 that tells a missing limit from a given
    // one.
    secondi_predefiniti = limite_secondi < 0 && !ingresso_terminale;
    if (limite_secondi < 0)
        limite_secondi = ingresso_terminale ? 0 : SECONDI_SENZA_TERMINALE;
    inizio_corsa = orologio();
}

double secondi_passati()
{
    return orologio() - inizio_corsa;
}

int tempo_scaduto()
{
    // Without a limit the clock is not read, so a simulated one does not advance here.
    if (limite_secondi <= 0)
        return 0;
    if (secondi_passati() < static_cast<double>(limite_secondi))
        return 0;
    motivo_rinuncia = RINUNCIA_SECONDI;
    return 1;
}

int tentativi_esauriti(long fatti)
{
    if (limite_tentativi == 0 || fatti < limite_tentativi)
        return 0;
    motivo_rinuncia = RINUNCIA_TENTATIVI;
    return 1;
}

int tema_rifiutato(long di_fila)
{
    if (di_fila < TENTATIVI_TEMA)
        return 0;
    motivo_rinuncia = RINUNCIA_TEMA;
    return 1;
}

void scrivi_rinuncia()
{
    // dimensione alone describes a square; with a shape in force the message needs both of its
    // sides.
    if (motivo_rinuncia == RINUNCIA_TEMA && forma_attiva) {
        scrivi_console("\nLe parole del tema non entrano tutte nella griglia di %d colonne per %d righe: "
                       "prova una griglia più grande, meno caselle della soluzione o meno parole.\n",
                       forma.larghezza, forma.altezza);
        return;
    }
    if (motivo_rinuncia == RINUNCIA_TEMA) {
        scrivi_console("\nLe parole del tema non entrano tutte in un quadrato di lato %d: prova "
                       "un lato più grande, meno caselle della soluzione o meno parole.\n",
                       dimensione);
        return;
    }
    if (motivo_rinuncia != RINUNCIA_SECONDI) {
        scrivi_console("\nTentativi esauriti: nessun dorvelta trovato in %ld %s.\n",
                       limite_tentativi, limite_tentativi == 1 ? "tentativo" : "tentativi");
        return;
    }
    scrivi_console("\nTempo scaduto: nessun dorvelta trovato in %ld %s.\n", limite_secondi,
                   limite_secondi == 1 ? "secondo" : "secondi");
    if (secondi_predefiniti)
        scrivi_console("Senza un terminale la ricerca dura al massimo %ld secondi: --secondi N "
                       "ne concede N, --secondi 0 toglie il limite.\n",
                       SECONDI_SENZA_TERMINALE);
}

void azzera_limiti()
{
    imposta_limiti(0, -1);
    motivo_rinuncia = 0;
    secondi_predefiniti = 0;
    orologio_simulato(0);
}

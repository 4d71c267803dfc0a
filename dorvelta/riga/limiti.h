// The limits a run may be given: attempts and seconds, with the run's clock.
#pragma once

const int RINUNCIA_TENTATIVI = 1;  // motivo_rinuncia: the attempts ran out
const int RINUNCIA_SECONDI = 2;    // motivo_rinuncia: the time ran out
const int RINUNCIA_TEMA = 3;       // motivo_rinuncia: the theme words found no room
const long TENTATIVI_TEMA = 200;   // attempts in a row without room for the theme before giving up

extern long limite_tentativi;  // attempts before giving up, 0 for no limit
extern long limite_secondi;    // seconds before giving up, 0 for no limit, -1 not given
const long SECONDI_SENZA_TERMINALE = 60;  // the limit when not given and no terminal types
extern int motivo_rinuncia;    // why the run gave up: 0 or a RINUNCIA_ code

// Sets the limits; 0 for none, and for the seconds -1 for not given.
void imposta_limiti(long tentativi, long secondi);

// Starts the clock of the seconds limit; a limit not given becomes
// SECONDI_SENZA_TERMINALE when standard input is not a terminal, else none.
void avvia_limiti();

// Seconds since avvia_limiti.
double secondi_passati();

// Test seam: from now on each reading of the run's clock finds it `passo`
// seconds after the one before, so a limit of seconds passes without the wait.
// 0 returns to the real clock.
void orologio_simulato(double passo);

// 1, with motivo_rinuncia set, once the seconds limit has passed.
int tempo_scaduto();

// 1, with motivo_rinuncia set, once `fatti` attempts reach the limit.
int tentativi_esauriti(long fatti);

// 1, with motivo_rinuncia set, once `di_fila` attempts in a row found no
// room for the theme words.
int tema_rifiutato(long di_fila);

// Tells the user why the run gave up.
void scrivi_rinuncia();

// No limits given, no reason to give up, the real clock.
void azzera_limiti();

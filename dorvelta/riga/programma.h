// The generator's front end: start-up, dialogue and generation run.
#pragma once

extern const char* const INDIRIZZO_CONTATTO;  // contact address shown in the banner

// The whole program; returns the exit status (0 as the user asked, 1 on failure).
int dorvelta_main(int argc, char** argv);

// The setter's page (--servi) lives in a program of its own, so that the web
// server's libraries are not loaded by every run: that program hands its
// server in here before calling dorvelta_main. Without one, --servi starts
// that program in place of this one.
typedef int (*servizio_pagina)(int argc, char** argv, int (*corsa)(int argc, char** argv));
void serve_con(servizio_pagina servizio);

// Asks the square's side and the number of solution cells; 1 when both are
// acceptable, 0 after telling the user which is not.
int chiedi_parametri();

// Draws the banner on the text screen.
void disegna_intestazione();

// One sweep over every interior cell from a random corner; 0 if some cell
// could not start a word.
int spazzata();

// Runs attempts until one fills the square (1) or Escape ends the run (0).
int esegui_generazione();

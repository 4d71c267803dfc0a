// The emulated video BIOS (interrupt 10h) and its 80 by 25 text screen model.
#pragma once
#include <cstdint>
#include "platform/pc.h"

const int RIGHE_TESTO = 25;
const int COLONNE_TESTO = 80;
const int MODO_TESTO = 0x03;
const int MODO_GRAFICO = 0x13;

extern uint8_t testo_carattere[RIGHE_TESTO][COLONNE_TESTO];  // character of each text cell
extern uint8_t testo_attributo[RIGHE_TESTO][COLONNE_TESTO];  // colour attribute of each text cell
extern int cursore_riga;                                     // BIOS cursor row of page 0
extern int cursore_colonna;                                  // BIOS cursor column of page 0
extern int modo_video;                                       // video mode in force, 3 at start

// Serves functions 00h, 02h, 09h and 0Fh; any other function changes nothing.
void bios_video(registri* r);

// Blanks the text screen (spaces in attribute 7) and homes the cursor, on the
// model and on the mirrored terminal.
void pulisci_testo();

// Puts the emulated PC back as at power-on: text mode, blank screen, zero registers.
void azzera_pc();

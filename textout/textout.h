// Text written straight into the screen at a row and column, through the video BIOS.
// Every string here ends with a line feed (0x0A), which is never written.
#pragma once

// Moves the cursor of display page 0.
void cursore(int riga, int colonna);

// Writes one character with its attribute at (riga, colonna); the cursor stays on it.
void stampa(char carattere, int riga, int colonna, int attributo);

// Number of bytes before the first line feed.
int peg_lunghezza(const char* s);

// Writes the string at (riga, colonna), (riga, colonna+1), ... with no wrapping.
void locpr(int colonna, int riga, const char* s, int attributo);

// Writes the template, each 0x7F byte replaced by the decimal form of the next value.
void locprnum(int colonna, int riga, const char* modello, int attributo, const int* valori);

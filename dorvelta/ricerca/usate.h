// The used-word flags: the only code that sets or clears them, keeping the index in step.
#pragma once

extern unsigned char* parolausata;  // 1 while the word is placed in the grid

// Gives every word of the loaded table a flag, all clear; 0 when memory runs out.
int alloca_usate();

// Gives the flags back.
void libera_usate();

// Word w placed in the grid, and taken out of it.
void segna_usata(unsigned int w);
void segna_libera(unsigned int w);

// The first word from w on that is placed, numeroparole when none is: the
// placed words, a few hundred of a table that may hold millions, in order.
unsigned int prossima_usata(unsigned int w);

// Every word free again, as at the start of an attempt.
void azzera_usate();

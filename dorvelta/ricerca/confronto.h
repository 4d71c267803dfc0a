// Whether a candidate word fits a path of the grid.
#pragma once

// 1 if the candidate agrees with every path cell covered by more than `livello`
// words and crosses no cell whose list is full.
int confronta(const char* lettere_percorso, const char* candidata, const unsigned char* conteggi,
              int n, int livello);

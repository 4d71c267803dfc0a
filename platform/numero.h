// Reading a decimal integer answer from a stream without overflow.
#pragma once
#include <cstdio>

// Reads an int the way scanf("%d") does (blanks skipped, optional sign,
// digits, the first other byte left in the stream) but with a number beyond
// the range of int stored as INT_MAX or INT_MIN instead of undefined
// behaviour. Returns 1 with *valore set, 0 when no digits follow (the sign,
// if any, is consumed; *valore unchanged), EOF at the end of the input.
int leggi_numero(FILE* f, int* valore);

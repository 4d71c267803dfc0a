// Opening the dictionary for reading without being fooled by what its name points at.
#pragma once
#include <cstdio>
#include "platform/file_sicuri.h"

// Opens `nome` for binary reading only if it is a regular file. Never blocks,
// not even on a FIFO without a writer. Returns the stream, or null with
// *motivo an APERTURA_ code telling why.
FILE* apri_regolare(const char* nome, int* motivo);

// Tells the user why `nome` did not open (an APERTURA_ code, not APERTURA_RIUSCITA).
void scrivi_apertura_fallita(const char* nome, int motivo);

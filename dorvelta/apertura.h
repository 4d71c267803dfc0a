// Opening the dictionary for reading without being fooled by what its name points at.
#pragma once
#include <cstdio>

// Opens `nome` for binary reading only if it is a regular file. Never blocks,
// not even on a FIFO without a writer. Returns the stream, or null with
// *non_regolare 1 when the name opened but is a folder, FIFO, device or socket,
// 0 when it did not open at all.
FILE* apri_regolare(const char* nome, int* non_regolare);

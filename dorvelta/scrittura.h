// The result file, and the stream it is written through with a test seam for a full disk.
#pragma once
#include <cstdio>

extern long limite_scrittura;  // test seam: bytes the result file may take before writes fail with ENOSPC; -1 no limit

// A binary write stream on the open descriptor fd (closed with the stream).
FILE* apri_uscita(int fd);

// Writes the grid as the result file has it: every cell as space, letter,
// space, a CR LF after each row and one more after the last; 0 on a write error.
int scrivi_griglia(FILE* f);

// Writes to `uscita`, in dictionary order, the line of every used word as it
// was read, line feed included; 0 when writing failed.
int copia_usate(FILE* uscita);

// Writes the grid and the used words' lines, as read from the dictionary
// (named `dizionario`), to `output`, replacing it only once complete; 1 on
// success, 0 after a message.
int scrivi_risultato(const char* dizionario);

// Writes without a limit, as at start.
void azzera_scrittura();

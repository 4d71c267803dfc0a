// Output files: the result file and its stream (with a test seam for a full disk), and whole files.
#pragma once
#include <cstdio>
#include <string>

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

// Gives the new file on descriptor fd the permissions a plain creation would have had.
void permessi_normali(int fd);

// Writes `contenuto` as the whole of file `nome`: into a temporary file in the
// same folder, flushed to disk, then renamed over `nome`, so that `nome` is
// either its old self or complete. 1 on success; 0, with no temporary left
// behind and `nome` untouched, on failure.
int scrivi_file_intero(const char* nome, const std::string& contenuto);

// Writes without a limit, as at start.
void azzera_scrittura();

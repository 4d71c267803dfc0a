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

// Copies to `uscita`, in dictionary order, the line of every used word as it
// stands in the dictionary file, line feed included; a COPIA_ code.
int copia_usate(FILE* uscita);

// Writes the grid and the used words' lines of dictionary `dizionario` into
// the temporary of `output`, to be put in place by conferma_uscite; 1 on
// success, 0 after a message.
int componi_risultato(const char* dizionario);

// componi_risultato, then conferma_uscite: `output` is replaced only once
// complete; 1 on success, 0 after a message.
int scrivi_risultato(const char* dizionario);

// Writes `contenuto` as the whole of file `nome` into its temporary in the
// outputs' transaction: conferma_uscite puts it in place with the others,
// annulla_uscite drops it. 1 on success, 0 on failure (`nome` untouched).
int scrivi_file_intero(const char* nome, const std::string& contenuto);

// Writes without a limit, as at start.
void azzera_scrittura();

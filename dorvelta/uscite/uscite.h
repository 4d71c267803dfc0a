// The files a run writes: declared and checked before the search, then written
// to temporaries and put in place together, all of them or none.
#pragma once
#include <string>

// 1 for the name "-", an output to standard output: it is held in memory
// and written there when the outputs are put in place, before the files.
bool uscita_standard(const std::string& nome);

// Where an output went, for the console: "nel file: NAME" or "sull'uscita standard".
std::string luogo_uscita(const std::string& nome);

// Tells the user that output `nome` could not be written, with the reason
// when errno `errore` is a shortage (no room, no descriptor, no memory).
void scrivi_non_scritto(const std::string& nome, int errore);

// Forgets the declared outputs and drops the temporaries of an unfinished run.
void azzera_uscite();

// Declares an output of the run; `descrizione` names it in messages
// ("il file del risultato", "il PDF").
void dichiara_uscita(const std::string& nome, const char* descrizione);

// Checks every declared output before the search: its folder exists and can
// be written, it is a regular file, a symbolic link to one (or to nothing) or absent, and it is
// neither another output nor the dictionary open on descriptor `dizionario`
// under the name `nome_dizionario` (same device and inode, or same resolved
// path). 0 when all can be written; else the exit status after a message on
// standard error: 2 for a mistake in a name (with the usage), 1 for a folder
// that cannot take files (no permission, a read-only file system, no
// descriptor or no room left).
int controlla_uscite(int dizionario, const char* nome_dizionario);

// Starts the new content of `nome` in a temporary file beside it; its
// descriptor, to be written but not closed, or -1.
int inizia_uscita(const std::string& nome);

// A console line to show once every output is in place.
void annuncia_dopo(const std::string& testo);

// Flushes every started output to the disk and renames them all over their
// destinations, then shows the lines announced; 1 on success. On a failure
// none is replaced, none is left, and 0 comes after a message.
int conferma_uscite();

// Drops every started output, leaving the destinations as they were.
void annulla_uscite();

// The dictionary file's bytes, read once into memory from the descriptor the front end opened.
#pragma once
#include <sys/types.h>
#include <ctime>
#include <cstddef>

extern const unsigned char* testo_letto;  // the file's bytes, followed by SPAZIO_DOPO zero bytes
extern size_t byte_letti;                 // how many bytes the file gave
extern off_t dimensione_letta;      // the file's size as fstat told it when reading began
extern timespec modifica_letta;     // its modification time then

const size_t SPAZIO_DOPO = 64;  // zero bytes after the text, so block scans may read past its end

// A regular file of at least twice this many bytes is read in slices of at
// least this size, each on a thread of its own.
extern size_t lettura_fetta_minima;

// Reads everything the open descriptor `fd` gives, from where it stands to
// the end, noting its size and modification time first. 1 when read, 0 when
// a read failed, -1 when memory ran out (the text is left empty either way).
int leggi_tutto(int fd);

// Appends n bytes after the text's zeros (the text must be our own copy);
// returns their offset from testo_letto, or 0 when memory ran out.
size_t accoda_al_testo(const void* dati, size_t n);

// Copies n bytes into the text's own buffer at `da`, which lies past the
// text and its zeros; returns `da`, or 0 when there is no room or no buffer
// of our own. testo_letto may move.
size_t scrivi_nel_testo(size_t da, const void* dati, size_t n);

// Gives the text back.
void libera_testo();

// pread, tried again when a signal interrupts it.
ssize_t leggi_a(int fd, void* dove, size_t n, off_t da);

// The line starting at byte `inizio` of the text, line feed included: its
// length (to the end of the text when no line feed follows).
size_t lunghezza_riga(size_t inizio);

// No text and nothing noted, as at start.
void azzera_lettura();

// UTF-8 dictionaries: detection over the file, and grid letters written back as UTF-8.
#pragma once
#include <cstddef>
#include <cstdio>
#include "platform/codifica.h"

extern int dizionario_utf8;  // 1 while the loaded dictionary is read as UTF-8

// Detection over one file: start, feed every byte in order, then ask.
void inizia_utf8();
void osserva_utf8(const unsigned char* byte, size_t n);
// Feeds what `parte` was fed, the bytes of a stretch of the file that
// follows those fed so far and starts a line (see unisci_esame).
void unisci_utf8(const esame_codifica* parte);
// 1 when the bytes fed were valid UTF-8 holding at least one multi-byte sequence.
int esito_utf8();

// The encoding the bytes fed point to (see codifica_esaminata).
int codifica_osservata();

// The loaded dictionary is read as UTF-8 from now on when esito_utf8 says so.
void adotta_utf8();

// The dictionary read as UTF-8 (1) or a byte at a time (0) from now on.
void imposta_utf8(int utf8);

// Writes a grid cell's byte: as its UTF-8 character when the dictionary was
// read as UTF-8, else as it is.
void scrivi_lettera(unsigned char c, FILE* f);

// No dictionary read as UTF-8, as at start.
void azzera_utf8();

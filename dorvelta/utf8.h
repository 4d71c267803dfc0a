// UTF-8 dictionaries: detection, their characters as code-page-437 letters, and back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include "platform/terminale.h"  // accoda_utf8, cp437_unicode

const int CARATTERE_ASSENTE = 0x100;  // a character that has no code-page-437 letter

extern int dizionario_utf8;  // 1 while the loaded dictionary is read as UTF-8

// Detection over one file: start, feed every byte in order, then ask.
void inizia_utf8();
void osserva_utf8(const unsigned char* byte, size_t n);
// 1 when the bytes fed were valid UTF-8 holding at least one multi-byte sequence.
int esito_utf8();

// Continuation bytes that follow lead byte c: 0 for ASCII, -1 when c leads nothing.
int continuazioni_utf8(unsigned char c);

// The code-page-437 byte of letter u, CARATTERE_ASSENTE when code page 437 has
// no such letter (ASCII included: it keeps its own byte elsewhere).
int cp437_di_lettera(uint32_t u);

// The code point starting at s[*pos], moving *pos past it; -1 (and *pos
// unchanged) when the bytes there are not valid UTF-8.
long decodifica_utf8(const std::string& s, size_t* pos);

// Writes a grid cell's byte: as its UTF-8 character when the dictionary was
// read as UTF-8, else as it is.
void scrivi_lettera(unsigned char c, FILE* f);

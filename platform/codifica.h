// Code page 437 and UTF-8: the glyphs of the bytes, and text encoded and decoded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

const int CARATTERE_ASSENTE = 0x100;  // a character that has no code-page-437 letter

// The Unicode code point of the code-page-437 glyph of byte c.
uint16_t cp437_unicode(uint8_t c);

// Appends code point u in UTF-8.
void accoda_utf8(std::string* s, uint32_t u);

// Continuation count after lead byte c (0 for ASCII, -1 when c leads nothing)
// and the range the byte after it must fall in.
int sequenza_utf8(unsigned char c, unsigned char* basso, unsigned char* alto);

// Continuation bytes that follow lead byte c: 0 for ASCII, -1 when c leads nothing.
int continuazioni_utf8(unsigned char c);

// The code-page-437 byte of letter u, CARATTERE_ASSENTE when code page 437 has
// no such letter (ASCII included: it keeps its own byte elsewhere).
int cp437_di_lettera(uint32_t u);

// The code point starting at s[*pos], moving *pos past it; -1 (and *pos
// unchanged) when the bytes there are not valid UTF-8.
long decodifica_utf8(const std::string& s, size_t* pos);


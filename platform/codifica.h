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

// The encodings a word list may be in.
const int CODIFICA_ASCII = 0;   // no byte above 0x7F: every reading agrees
const int CODIFICA_CP437 = 1;   // one byte a character, as code page 437 draws it
const int CODIFICA_LATIN1 = 2;  // one byte a character, ISO 8859-1
const int CODIFICA_UTF8 = 3;

// What the bytes of one file tell of its encoding, fed in order.
struct esame_codifica {
    int continuazioni;           // continuation bytes still expected
    unsigned char basso, alto;   // range of the next one
    bool utf8_valido, multibyte;
    bool alti;     // some byte above 0x7F
    bool medi;     // some byte from 0x80 to 0xBF: never a Latin-1 letter
    bool latini;   // some byte from 0xC0 up
};

void inizia_esame(esame_codifica* e);
void esamina(esame_codifica* e, const unsigned char* byte, size_t n);

// Whether e has met valid UTF-8 two-byte characters and every other kind of
// byte it notes, and stands between two characters: esamina then learns
// nothing from more whole two-byte characters (C2 to DF, then 80 to BF).
bool esame_saturo(const esame_codifica* e);

// e as if the bytes fed to `dopo`, from its start, had been fed to e after
// its own: exact where e's bytes end between two characters (as a line feed
// leaves them) or e is no longer valid UTF-8.
void unisci_esame(esame_codifica* e, const esame_codifica* dopo);

// The encoding the bytes fed point to: UTF-8 when they are valid UTF-8 with
// some multi-byte sequence; Latin-1 when every byte above 0x7F is from 0xC0
// up (where Latin-1 keeps its accented letters, and code page 437 only box
// drawing and Greek); code page 437 for any other high byte; else ASCII.
int codifica_esaminata(const esame_codifica* e);

// The guess over one whole buffer.
int indovina_codifica(const unsigned char* byte, size_t n);

// 1 for the letters of Latin-1 beyond ASCII: 0xC0 to 0xFF but × and ÷.
bool lettera_latina(uint32_t u);

// Lower and upper case of the Latin letters (ASCII and U+00C0 to U+00FF);
// other code points come back as they are.
uint32_t minuscola(uint32_t u);
uint32_t maiuscola_latina(uint32_t u);

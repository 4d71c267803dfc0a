// Proportional 6-row bitmap font: loading it from the file that "pefont.dat" names, and drawing text.
#pragma once
#include <cstdint>

const int BANCHI_CARATTERE = 3;
const int GLIFI_BANCO = 34;
const int BYTE_GLIFO = 31;     // width byte, then up to 5 columns of 6 pixel bytes
const int RIGHE_GLIFO = 6;
const int COLONNE_GLIFO = 5;

extern uint8_t carattere[BANCHI_CARATTERE][GLIFI_BANCO][BYTE_GLIFO];  // glyph records; width read as signed

// Reads the font file's name from "pefont.dat" and loads its 102 glyphs.
// 1 on success; 0, with carattere unchanged, when either file cannot be opened,
// the name is empty, the font file ends early or holds a width from 6 to 127.
int carica_carattere();

// Draws the text up to its first line feed from column x with row y as the top
// of the line; descender glyphs are drawn two rows lower. Each pixel gets
// (colour's low byte * pixel byte) mod 256; the pen moves width + 1 per glyph.
void locc(int x, int y, const char* testo, int colore);

// No font loaded, as at start.
void azzera_carattere();

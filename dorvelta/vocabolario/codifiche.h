// How the word lists are read: the dictionary's encoding (guessed or given),
// and the grid's letters, which are code page 437 bytes, or Latin-1 bytes when
// the dictionary is read as Latin-1.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/codifica.h"

extern int codifica_forzata;     // the encoding given with --codifica, -1 to guess it
extern int codifica_dizionario;  // how the loaded dictionary is read, a CODIFICA_ code

// Sets the encoding every word list is read in; -1 to guess it from each file.
void imposta_codifica_forzata(int codifica);

// Settles how the dictionary just counted is read: the given encoding, else
// the guess over its bytes; a file of code page 437 or Latin-1 keeps its
// bytes as the grid's letters, a UTF-8 one is decoded.
void adotta_codifica();

// Settles the dictionary's encoding as tables kept from an earlier run on it say.
void adotta_codifica_data(int codifica);

// The encoding of a list whose bytes are these: the given one, else the guess.
int codifica_elenco(const unsigned char* byte, size_t n);

// The grid byte of the letter whose code point is u, CARATTERE_ASSENTE when
// the grid cannot hold it. In code page 437, which lacks À È Ì Ò Ù and other
// capitals, an accented letter always becomes its lower-case form.
int byte_griglia(uint32_t u);

// The code point a grid byte stands for.
uint32_t unicode_griglia(unsigned char c);

// The grid byte made the upper-case (maiuscole 1) or lower-case letter;
// accented letters of a code-page-437 grid stay lower case.
unsigned char nel_caso(unsigned char c, int maiuscole);

// The grid bytes `a` and `b` stand for the same letter, whatever its case.
bool stessa_lettera(unsigned char a, unsigned char b);

// The code points of one line of a list read in `codifica`: -1 stands for
// bytes that are not valid UTF-8.
std::vector<long> caratteri_riga(const unsigned char* byte, size_t n, int codifica);

// The console's text (UTF-8) of some code points; "?" for control
// characters and for bytes that were not valid UTF-8.
std::string testo_console(const std::vector<long>& caratteri);

// The name of an encoding for the user.
const char* nome_codifica(int codifica);

// Guesses again, reads the dictionary as code page 437 meanwhile.
void azzera_codifiche();

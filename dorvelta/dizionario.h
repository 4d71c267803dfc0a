// The dictionary file and the in-memory word table the search works on.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

const int LETTERE_MASSIME = 127;  // longest word that can be placed

extern unsigned int numeroparole;   // words: one per line feed of the file, then any added after them
extern signed char* lunghezza;      // letters of each word; 0 for a line that can never be placed
extern unsigned int maxlung;        // the largest length of all words
extern char** parola;               // each word's letters, lunghezza bytes each, no terminator

// A letter is any byte above 0x40.
inline bool lettera(unsigned char c)
{
    return c > 0x40;
}

// Fills the word table from the dictionary `nome`, open as `flusso`, and
// prints the word count. The stream is kept, for every pass and the copy into
// the result, until chiudi_dizionario. Returns 1 when the table is loaded
// (prepara_ricerca readies it for the search), 0 after telling the user why
// it is not.
int carica_dizionario(const char* nome, FILE* flusso);

// Tells the user the word table did not fit in memory.
void scrivi_memoria_insufficiente();

const int COPIA_RIUSCITA = 1;
const int COPIA_ILLEGGIBILE = 0;  // the file could not be read again
const int COPIA_CAMBIATO = -1;    // its size, time or a chosen line is not what was loaded

// Copies to `uscita`, in dictionary order, the line of every word w with
// scelte[w] not 0 as it stands in the dictionary file (words added after the
// file's lines have none), line feed included,
// after checking that the file is still the one loaded and each copied line
// still holds the letters loaded. Returns a COPIA_ code.
int copia_righe(const unsigned char* scelte, FILE* uscita);

// Closes the dictionary file kept by carica_dizionario.
void chiudi_dizionario();

// Copies the first n letters of word w into buffer.
void preleva(char* buffer, int n, unsigned int w);

// Appends words (letters each, at most LETTERE_MASSIME) after the file's,
// numbered on from numeroparole; once only, before the search is readied.
// 0 when memory runs out.
int aggiungi_parole(const std::vector<std::string>& nuove);

// Makes word w one that is never placed.
void escludi_parola(unsigned int w);

// Gives back the letters and the lengths.
void libera_parole();

// No table loaded and no file open, as at start.
void azzera_dizionario();

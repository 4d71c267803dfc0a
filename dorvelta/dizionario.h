// The dictionary file and the in-memory word table the search works on.
#pragma once
#include <cstdio>

const int LETTERE_MASSIME = 127;  // longest word that can be placed

extern unsigned int numeroparole;   // number of line feeds in the file = number of words
extern signed char* lunghezza;      // letters of each word; 0 for a line that can never be placed
extern unsigned int maxlung;        // the largest length of all words
extern char** parola;               // each word's letters, lunghezza bytes each, no terminator

// A letter is any byte above 0x40.
inline bool lettera(unsigned char c)
{
    return c > 0x40;
}

// Fills the word table from the dictionary `nome`, whose first opening is
// `flusso` (closed here), and prints the word count. Returns 1 when the table
// is loaded (prepara_ricerca readies it for the search), 0 after telling the
// user why it is not.
int carica_dizionario(const char* nome, FILE* flusso);

// Tells the user the word table did not fit in memory.
void scrivi_memoria_insufficiente();

// Copies to `uscita`, in dictionary order, the line of every word w with
// scelte[w] not 0 as it stands in the file `nome`, line feed included. 0 if
// the file does not open.
int copia_righe(const char* nome, const unsigned char* scelte, FILE* uscita);

// Copies the first n letters of word w into buffer.
void preleva(char* buffer, int n, unsigned int w);

// Gives back the letters and the lengths.
void libera_parole();

// No table loaded, as at start.
void azzera_dizionario();

// The solver's rules, checked on their own: each listed word reads at exactly
// one place, and crossing them all out leaves exactly the phrase.
#pragma once
#include <string>
#include <vector>

struct parola_elencata {
    std::string testo;                 // as listed
    std::vector<std::string> lettere;  // its characters, upper case
    int riga, colonna, direzione;      // the stated place, 0-based; riga -1 when none is stated
};

struct gioco_da_verificare {
    int lato;
    std::vector<std::string> celle;  // each cell's character as the solver sees it, upper case; "" for none
    std::vector<bool> riservate;     // the solution cells
    std::vector<parola_elencata> parole;
    bool con_frase;
    std::string frase;  // as written: its letters are what must be left over
    std::vector<bool> assenti;  // cells outside the puzzle's shape, or past a rectangle's sides; empty for a square
};

// The characters of UTF-8 text, one string each (a stray byte alone).
std::vector<std::string> caratteri_utf8(const std::string& testo);

// The upper case of one character (Latin-1 and Latin Extended-A letters; others as they are).
std::string maiuscolo(const std::string& carattere);

// The phrase's letters, upper case: spaces, punctuation, digits dropped; a
// combining grave or acute accent joined to the vowel before it.
std::vector<std::string> lettere_della_frase(const std::string& frase);

// The compass name of direction d (0 up, clockwise), "" outside 0..7; and back, -1 when unknown.
const char* nome_verso(int d);
int verso_di(const std::string& nome);

// Checks both rules, printing on standard output where each word reads and
// the letters left over; every fault goes to `errore`.
void verifica_regole(const gioco_da_verificare& g, void (*errore)(const std::string&));

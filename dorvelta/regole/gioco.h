// The finished puzzle as a solver sees it: grid letters, solution cells, phrase and word list,
// taken once from the grid and the word table for every page and file made of it.
#pragma once
#include <string>
#include <vector>
#include "dorvelta/regole/vincoli.h"  // nome_direzione

struct casella_gioco {
    int riga, colonna;  // 0-based
};

struct parola_gioco {
    std::string parola;  // as listed: upper case, UTF-8
    std::string chiave;  // its base letters (A for À), for the alphabetical order
    int riga, colonna;   // its first letter, 0-based; -1 when no cell holds it
    int direzione;       // the grid's direction code from the first letter, -1 as above
    int lunghezza;       // letters
    bool tema;           // a theme word, listed first
};

struct contenuto_gioco {
    int lato;                                       // the side of the square the grid fits in
    int larghezza = 0, altezza = 0;                 // the grid's columns and rows (lato both for a square)
    std::string forma;                              // the shape's name, "" for a plain square
    std::vector<std::vector<char>> assente;         // [riga][colonna] 1 outside the shape; empty without one
    unsigned int seme;
    std::string titolo;
    std::vector<std::vector<std::string>> griglia;  // [riga][colonna]: one upper-case letter, UTF-8;
                                                    // "" in a solution cell when there is no phrase
                                                    // and in a cell outside the shape
    std::vector<casella_gioco> soluzione;           // the solution cells in reading order
    std::string frase;                              // as written, "" when none
    std::vector<parola_gioco> parole;               // the solver's list, in listed order
    std::string versi;                              // how the words read (descrizione_direzioni)
    std::string vocabolario;                        // the vocabulary level's name, "" when none was put
};

extern contenuto_gioco gioco;

// 1 when the cell (riga, colonna), 0-based, of the puzzle lies outside its shape.
bool fuori_forma(const contenuto_gioco& g, int riga, int colonna);  // the puzzle of the last successful run

// Takes the puzzle from the grid, the word table and the options; to be
// called after a successful search, before the letters are given back. The
// list holds every used word, theme words first, then alphabetical.
void componi_gioco();

// The letter of a grid byte as printed: its character (code page 437, or
// Latin-1 for a Latin-1 dictionary), upper case, in UTF-8.
std::string lettera_stampata(unsigned char c);

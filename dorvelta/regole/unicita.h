// The solver's list: which laid words it takes so that each reads at exactly
// one place and, crossed out, they leave only the reserved cells.
#pragma once
#include <cstdint>
#include <vector>

// A place a word reads at: its first cell (0-based) and its direction, 0..7
// clockwise from up as passo_x and passo_y.
struct luogo {
    int colonna, riga, direzione;
};

// A word laid in the grid: its letters as the solver reads them, where it lies.
struct parola_posata {
    std::vector<uint32_t> lettere;
    luogo posto;
};

// The square as the solver sees it: side, letters row by row (0 where a cell
// shows none), and the reserved cells, which no listed word is to cover.
struct quadro {
    int lato;
    std::vector<uint32_t> celle;
    std::vector<char> riservate;
};

// The list chosen over the laid words, one entry each.
struct scelta_elenco {
    std::vector<char> elencata;  // 1: on the solver's list
    std::vector<int> da_rifare;  // laid words read at a second place whose cells no listed word covers
};

// Every place in the square where `lettere` reads, in the eight directions;
// a palindrome read both ways over the same cells is one place, given as the
// reading from the end that comes first row by row.
std::vector<luogo> luoghi_di(const quadro& q, const std::vector<uint32_t>& lettere);

// Where each pair of letters starts in a square: every first cell and
// direction whose first two cells both show a letter, grouped by the pair
// and, within a group, row by row, cell by cell, direction by direction.
struct coppie_quadro {
    std::vector<uint32_t> lettere;  // the letters the square shows, in order: a letter's number
    std::vector<int> inizio;        // where the group of pair (a, b) starts: a * letters + b
    std::vector<int> posti;         // (riga * lato + colonna) * 8 + direzione
};

coppie_quadro coppie_di(const quadro& q);

// luoghi_di(q, lettere) found through the pairs of q (coppie_di(q)), which
// look only where the word's first two letters stand: the same places in
// the same order.
std::vector<luogo> luoghi_di(const quadro& q, const coppie_quadro& coppie,
                             const std::vector<uint32_t>& lettere);

// The place p of a word of n letters as luoghi_di gives it.
luogo luogo_canonico(luogo p, int n);

// Lists every laid word that reads only at its own place; 1 when those cover
// every cell but the reserved ones. Otherwise 0, with da_rifare naming the
// laid words read elsewhere that cover a cell left bare (or that do not read
// at their own place at all), which must go before the list can hold.
int scegli_elenco(const quadro& q, const std::vector<parola_posata>& posate, scelta_elenco* scelta);

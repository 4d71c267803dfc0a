// A puzzle's shape: which cells of its bounding square are part of it, the
// named shapes drawn to a rectangle, and the check that words can cover one.
#pragma once
#include <string>
#include <vector>

// A mask of `larghezza` columns by `altezza` rows, row by row: 1 for a cell
// of the shape, 0 for one left out.
struct maschera {
    int larghezza = 0, altezza = 0;
    std::vector<char> celle;  // [riga * larghezza + colonna]
    std::string nome;         // the shape's name as the outputs give it
};

// 1 when (riga, colonna), 0-based, lies in the mask and is one of its cells.
bool in_maschera(const maschera& m, int riga, int colonna);

// The cells of the mask.
int celle_della_maschera(const maschera& m);

// The names of the shapes drawn here, ended by a null.
extern const char* const NOMI_FORME[];

// 1 when `nome` is one of NOMI_FORME.
int forma_per_nome(const char* nome);

// The one of NOMI_FORME that `nome` spells in capitals or small letters
// ("Cuore", "CUORE"); null when none.
const char* forma_scritta(const char* nome);

// The named shape drawn to fill `larghezza` by `altezza` cells (as large as
// the rectangle lets it be); no cells when the name is none of NOMI_FORME.
maschera disegna_forma(const char* nome, int larghezza, int altezza);

// Every cell of a `larghezza` by `altezza` rectangle.
maschera rettangolo(int larghezza, int altezza);

// The mask brought to `larghezza` by `altezza` cells: each new cell takes the
// cell (or, from a larger mask, the majority of the cells) it falls on.
maschera scala_maschera(const maschera& m, int larghezza, int altezza);

// The empty rows and columns round the mask's cells taken off.
maschera ritaglia_maschera(const maschera& m);

// What keeps a mask from being filled with words of `minima` letters or more
// in the directions `direzioni` (one bit each, as passo_x), if anything.
enum { FORMA_BUONA = 0, FORMA_VUOTA, FORMA_PEZZO_PICCOLO, FORMA_CASELLA_ISOLATA };
struct difetto_forma {
    int tipo;           // one of the above
    int riga, colonna;  // 0-based: the piece's first cell in reading order, or the cell
    int celle;          // the piece's cells, for FORMA_PEZZO_PICCOLO
};
// Looks at the pieces first (cells that touch, diagonals included), then at
// each cell, which must lie on a line of `minima` cells of the mask.
difetto_forma controlla_maschera(const maschera& m, int minima, unsigned int direzioni);

// The shape in force: set once before the search, read by the grid, the
// rules and the outputs. Without one every cell of the square is present.
extern int forma_attiva;  // 1 while a mask is in force
extern maschera forma;    // the mask in force, in the top left corner of the square

// Puts mask m in force, to fit a square of side max(larghezza, altezza).
void imposta_forma(const maschera& m);

// 1 when the grid cell (x, y), 1-based as the grid's arrays, is part of the
// puzzle: inside the square, and in the mask when one is in force.
int casella_presente(int x, int y);

// The columns and rows of the puzzle: the mask's, else the square's side.
int colonne_gioco(int lato);
int righe_gioco(int lato);

// No shape, as at the start of a run.
void azzera_forma();

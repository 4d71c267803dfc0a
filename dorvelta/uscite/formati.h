// The paper sizes pages are drawn on.
#pragma once

// The page sizes --formato names: A4 (the first), A5, US Letter, 6 by 9
// inches; the outer margin, what a book's inner margin adds for the
// binding (points), and the keys a book's solutions page holds.
struct formato_carta {
    const char* nome;
    double larga, alta, margine, rilegatura;
    int chiavi;
};
const int FORMATI = 4;
extern const formato_carta formati[FORMATI];

// The size named (case aside; "letter" too), its index in `formati`; -1 when none.
int formato_per_nome(const char* nome);

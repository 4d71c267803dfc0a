// The lengths and directions of the words taken from the dictionary.
#include "dorvelta/regole/vincoli.h"
#include <strings.h>
#include <string>
#include <vector>

// Holds the program-wide limits on word length and direction, and converts direction masks to and
// from text. The setters store what they are given unchecked and can raise vincoli_dati; only with
// that flag up does inserisci_parola read the two lengths. Parsing, naming and description share
// one layout, bit d for direction d.
int lunghezza_minima = LUNGHEZZA_MINIMA;
int lunghezza_massima = 0;
unsigned int direzioni_permesse = TUTTE_LE_DIREZIONI;
int vincoli_dati = 0;

// Clockwise from up, as the grid's direction codes.
static const char* const nomi[8] = {"N", "NE", "E", "SE", "S", "SO", "O", "NO"};

void imposta_lunghezze(int minima, int massima)
{
    lunghezza_minima = minima;
    lunghezza_massima = massima;
    vincoli_dati = 1;
}

void imposta_direzioni(unsigned int direzioni)
{
    direzioni_permesse = direzioni;
    // Or-ing keeps the flag up if lengths were given earlier, even when all eight directions are
    // chosen.
    vincoli_dati |= direzioni != TUTTE_LE_DIREZIONI;  // "difficile" is the search as it always was
}

int massima_per_lato(int lato)
{
    // With a maximum of 8, side 12 gives 8 and side 6 gives 6.
    return lunghezza_massima && lunghezza_massima < lato ? lunghezza_massima : lato;
}

static unsigned int direzione_di(const std::string& nome)
{
    for (int d = 0; d < 8; d++)
        if (strcasecmp(nome.c_str(), nomi[d]) == 0)
            return 1u << d;
    return 0;
}

unsigned int leggi_direzioni(const char* testo)
{
    if (strcasecmp(testo, "facile") == 0)
        return 1u << 2 | 1u << 4;
    if (strcasecmp(testo, "medio") == 0)
        return 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4;
    if (strcasecmp(testo, "difficile") == 0)
        return TUTTE_LE_DIREZIONI;
    unsigned int scelte = 0;
    std::string resto = testo;
    for (size_t da = 0;;) {
        size_t virgola = resto.find(',', da);
        // At the last name virgola is npos, and the huge count makes substr take the rest. "N,SE"
        // gives 1 | 8 = 9; an empty piece, as after a trailing comma, matches no name and rejects
        // the whole text.
        unsigned int d = direzione_di(resto.substr(da, virgola - da));
        if (d == 0)
            return 0;
        scelte |= d;
        if (virgola == std::string::npos)
            return scelte;
        da = virgola + 1;
    }
}

const char* nome_direzione(int direzione)
{
    return direzione >= 0 && direzione <= 7 ? nomi[direzione] : "";
}

std::string descrizione_direzioni(unsigned int direzioni)
{
    if ((direzioni & TUTTE_LE_DIREZIONI) == TUTTE_LE_DIREZIONI)
        return "in orizzontale, in verticale e in diagonale, nei due versi";
    // Across first, then down, then the diagonals, the way a reader takes
    // them; two that share a line or a side go together.
    static const struct {
        unsigned int direzioni;
        const char* testo;
    } versi[] = {
        {1u << 2 | 1u << 6, "in orizzontale nei due versi"}, {1u << 2, "da sinistra a destra"},
        {1u << 6, "da destra a sinistra"}, {1u << 0 | 1u << 4, "in verticale nei due versi"},
        {1u << 4, "dall'alto in basso"}, {1u << 0, "dal basso in alto"},
        {1u << 1 | 1u << 3, "in diagonale verso destra"},
        {1u << 5 | 1u << 7, "in diagonale verso sinistra"},
        {1u << 3, "in diagonale in giù a destra"}, {1u << 1, "in diagonale in su a destra"},
        {1u << 5, "in diagonale in giù a sinistra"}, {1u << 7, "in diagonale in su a sinistra"}};
    std::vector<std::string> scelti;
    unsigned int resto = direzioni;
    // Pairs must stand before their single directions: a match removes its bits, so nothing is
    // described twice. Medio, 0x1E, gives "da sinistra a destra, dall'alto in basso e in diagonale
    // verso destra".
    for (const auto& v : versi)
        if ((resto & v.direzioni) == v.direzioni) {
            scelti.push_back(v.testo);
            resto &= ~v.direzioni;
        }
    std::string s;
    for (size_t i = 0; i < scelti.size(); i++)
        s += (i == 0 ? "" : i + 1 == scelti.size() ? " e " : ", ") + scelti[i];
    return s;
}

void azzera_vincoli()
{
    // Assigned directly, since imposta_lunghezze would raise vincoli_dati.
    lunghezza_minima = LUNGHEZZA_MINIMA;
    lunghezza_massima = 0;
    direzioni_permesse = TUTTE_LE_DIREZIONI;
    vincoli_dati = 0;
}

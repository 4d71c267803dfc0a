// The lengths and directions of the words taken from the dictionary.
#include "dorvelta/vincoli.h"
#include <strings.h>
#include <string>

// Keeps the limits on word length and direction in globals that the setters overwrite unchecked.
// Direction text is parsed into a mask where bit d stands for nomi[d], and a mask of 0 means the
// text was refused.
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
    // The flag is only ever raised here, so lengths set earlier still count when all directions
    // are chosen.
    vincoli_dati |= direzioni != TUTTE_LE_DIREZIONI;  // "difficile" is the search as it always was
}

int massima_per_lato(int lato)
{
    // A maximum of 0 means no limit: for side 15, a maximum of 8 gives 8, while 0 or 20 gives 15.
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
        // On the last piece virgola is npos, and substr cuts the huge count at the end of the
        // text. An empty piece, as in "N,,E" or after a trailing comma, matches no name and
        // refuses the whole list; "n,SE" gives 1 | 8 = 9.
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

void azzera_vincoli()
{
    lunghezza_minima = LUNGHEZZA_MINIMA;
    lunghezza_massima = 0;
    direzioni_permesse = TUTTE_LE_DIREZIONI;
    vincoli_dati = 0;
}

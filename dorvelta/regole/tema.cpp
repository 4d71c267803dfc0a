// The theme words and where they are laid.
#include "dorvelta/regole/tema.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/regole/vincoli.h"
#include "platform/casuale.h"

unsigned char* parola_tema = nullptr;
std::vector<unsigned int> parole_tema;
std::vector<std::string> lettere_tema;
std::vector<unsigned int> parole_preferite;

static std::vector<unsigned int> ordine;  // the theme words, longest first

int aggiungi_tema(const std::vector<std::string>& parole, const std::vector<std::string>& preferite)
{
    azzera_tema();
    unsigned int primo = numeroparole;
    if (parole.empty() && preferite.empty())
        return 1;
    std::vector<std::string> tutte = parole;
    tutte.insert(tutte.end(), preferite.begin(), preferite.end());
    if (!aggiungi_parole(tutte))
        return 0;
    parola_tema = static_cast<unsigned char*>(calloc(numeroparole, 1));
    if (!parola_tema)
        return 0;
    for (unsigned int w = primo; w < numeroparole; w++) {
        bool del_tema = w - primo < parole.size();
        parola_tema[w] = del_tema;
        (del_tema ? parole_tema : parole_preferite).push_back(w);
    }
    lettere_tema = parole;
    ordine = parole_tema;
    std::stable_sort(ordine.begin(), ordine.end(),
                     [](unsigned int a, unsigned int b) { return lunghezza[a] > lunghezza[b]; });
    return 1;
}

int parola_tenuta(unsigned int w)
{
    if (parola_tema && parola_tema[w])
        return 1;
    return !parole_preferite.empty() && w >= parole_preferite.front() && w <= parole_preferite.back();
}

int tema_presente()
{
    return !parole_tema.empty();
}

// How well word w lies along the path, or -1 when the path does not take it
// (a blocked cell, a different letter, or no empty cell left): the letters it
// shares with words already laid count most, then the sides of its new cells
// that touch a letter, a solution cell or the border, so that the theme packs
// tight and leaves the room around it in one piece.
static int punteggio(unsigned int w, int x, int y, int d)
{
    const int n = lunghezza[w];
    int uguali = 0, contatti = 0;
    for (int i = 0; i < n; i++, avanza(&x, &y, d)) {
        unsigned char c = griglia[x][y];
        if (c == BLOCCATA || (c != 0 && c != static_cast<unsigned char>(lettere_di(w)[i])))
            return -1;
        uguali += c != 0;
        if (c == 0)
            contatti += (griglia[x - 1][y] != 0) + (griglia[x + 1][y] != 0) +
                        (griglia[x][y - 1] != 0) + (griglia[x][y + 1] != 0);
    }
    return uguali < n ? uguali * 8 + contatti : -1;
}

struct posto {
    int x, y, d;
};

// Lays word w at one of its best places, drawn at random; 0 when it has none.
static int posa_parola(unsigned int w)
{
    std::vector<posto> migliori;
    int piu = 0;
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            for (int d = 0; d < 8; d++) {
                if (!(direzioni_permesse >> d & 1))
                    continue;
                int k = punteggio(w, x, y, d);
                if (k < piu)
                    continue;
                if (k > piu)
                    migliori.clear();
                piu = k;
                migliori.push_back({x, y, d});
            }
    if (migliori.empty())
        return 0;
    const posto& p = migliori[static_cast<size_t>(casuale()) % migliori.size()];
    segna_usata(w);
    char lettere[LETTERE_MASSIME + 1];
    preleva(lettere, lunghezza[w], w);
    basegriglia(p.x, p.y, p.d, lunghezza[w], lettere, static_cast<int>(w), nullptr, 1);
    return 1;
}

int posa_tema()
{
    for (unsigned int w : ordine)
        if (!posa_parola(w))
            return 0;
    return 1;
}

int casella_del_tema(int x, int y)
{
    for (int k = 0; k < griglia_numero[x][y]; k++)
        if (parola_tema[griglia_parole[x][y][k]])
            return 1;
    return 0;
}

void azzera_tema()
{
    free(parola_tema);
    parola_tema = nullptr;
    parole_tema.clear();
    parole_preferite.clear();
    lettere_tema.clear();
    ordine.clear();
}

// The finished puzzle as a solver sees it, taken from the grid and the word table.
#include "dorvelta/gioco.h"
#include <algorithm>
#include "dorvelta/dizionario.h"
#include "dorvelta/frase.h"
#include "dorvelta/griglia.h"
#include "dorvelta/lettere.h"
#include "dorvelta/opzioni.h"
#include "dorvelta/parametri.h"
#include "dorvelta/tema.h"
#include "dorvelta/usate.h"
#include "dorvelta/rifinitura.h"
#include "dorvelta/utf8.h"

contenuto_gioco gioco;

// Base letters of U+00C0..U+00DF, for the alphabetical order.
static const char* const base_latina[32] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "TH", "SS"};

std::string lettera_stampata(unsigned char c)
{
    std::string s;
    accoda_utf8(&s, lettera_griglia(c));
    return s;
}

// The letter's base: A for À, SS for ß; the upper-case letter itself otherwise.
static std::string base(uint32_t u)
{
    if (u >= 0xC0 && u <= 0xDF)
        return base_latina[u - 0xC0];
    if (u == 0x178)
        return "Y";
    std::string s;
    accoda_utf8(&s, u);
    return s;
}

// Theme words first, then by base letters, accented after plain (by code point).
static bool prima(const parola_gioco& a, const parola_gioco& b)
{
    if (a.tema != b.tema)
        return a.tema;
    if (a.chiave != b.chiave)
        return a.chiave < b.chiave;
    return a.parola < b.parola;
}

// 1 when word w's letters lie from (x, y) on in direction d.
static bool si_legge(unsigned int w, int x, int y, int d)
{
    for (int i = 0; i < lunghezza[w]; i++, x += passo_x[d], y += passo_y[d])
        if (x < 1 || x > dimensione || y < 1 || y > dimensione ||
            griglia[x][y] != static_cast<unsigned char>(lettere_di(w)[i]))
            return false;
    return true;
}

static int segno(int n)
{
    return (n > 0) - (n < 0);
}

// The direction code of a unit step.
static int direzione_di(int dx, int dy)
{
    for (int d = 0; d < 8; d++)
        if (passo_x[d] == dx && passo_y[d] == dy)
            return d;
    return -1;
}

// Where word w starts and which way it runs, from the two end cells of the
// cells that list it: the end its first letter is read from.
static void posa(unsigned int w, int x0, int y0, int x1, int y1, parola_gioco* p)
{
    int d = direzione_di(segno(x1 - x0), segno(y1 - y0));
    if (d >= 0 && !si_legge(w, x0, y0, d) && si_legge(w, x1, y1, (d + 4) % 8)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        d = (d + 4) % 8;
    }
    p->colonna = x0 - 1;
    p->riga = y0 - 1;
    p->direzione = d;
}

static void prendi_parole()
{
    // The end cells of every word: first and last cell listing it, column by column.
    std::vector<int> x0(numeroparole, 0), y0(numeroparole, 0), x1(numeroparole, 0),
        y1(numeroparole, 0);
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            for (int k = 0; k < griglia_numero[x][y]; k++) {
                unsigned int w = static_cast<unsigned int>(griglia_parole[x][y][k]);
                if (w >= numeroparole)
                    continue;
                if (x0[w] == 0)
                    x0[w] = x, y0[w] = y;
                x1[w] = x, y1[w] = y;
            }
    for (unsigned int w = 0; w < numeroparole; w++) {
        if (!parolausata[w] || (!elencata.empty() && !elencata[w]))
            continue;
        parola_gioco p = {"", "", -1, -1, -1, lunghezza[w], parola_tema && parola_tema[w]};
        for (int i = 0; i < lunghezza[w]; i++) {
            uint32_t u = lettera_griglia(static_cast<unsigned char>(lettere_di(w)[i]));
            accoda_utf8(&p.parola, u);
            p.chiave += base(u);
        }
        if (x0[w] != 0)
            posa(w, x0[w], y0[w], x1[w], y1[w], &p);
        gioco.parole.push_back(p);
    }
    std::stable_sort(gioco.parole.begin(), gioco.parole.end(), prima);
}

// The letters as the solver sees them, the phrase's in the solution cells.
static void prendi_griglia()
{
    size_t p = 0;
    gioco.griglia.assign(dimensione, std::vector<std::string>(dimensione));
    for (int y = 1; y <= dimensione; y++)
        for (int x = 1; x <= dimensione; x++) {
            std::string& s = gioco.griglia[y - 1][x - 1];
            if (griglia[x][y] != BLOCCATA) {
                s = lettera_stampata(griglia[x][y]);
                continue;
            }
            gioco.soluzione.push_back({y - 1, x - 1});
            long u = p < frase.size() ? decodifica_utf8(frase, &p) : -1;
            if (u >= 0)
                accoda_utf8(&s, maiuscola(static_cast<uint32_t>(u)));
        }
}

void componi_gioco()
{
    gioco = contenuto_gioco();
    gioco.lato = dimensione;
    gioco.seme = seme;
    gioco.titolo = titolo;
    gioco.frase = frase_scritta;
    gioco.versi = descrizione_direzioni(direzioni_permesse);
    prendi_griglia();
    prendi_parole();
}

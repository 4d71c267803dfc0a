// A puzzle's shape: the mask in force, the named shapes and the check that words can cover a mask.
#include "dorvelta/ricerca/forma.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include "dorvelta/ricerca/parametri.h"

int forma_attiva = 0;
maschera forma;

const char* const NOMI_FORME[] = {"cerchio", "cuore", "stella", "rombo", "croce",
                                  "triangolo", "ovale", "albero", nullptr};

bool in_maschera(const maschera& m, int riga, int colonna)
{
    return riga >= 0 && colonna >= 0 && riga < m.altezza && colonna < m.larghezza &&
           m.celle[static_cast<size_t>(riga * m.larghezza + colonna)];
}

int celle_della_maschera(const maschera& m)
{
    int n = 0;
    for (char c : m.celle)
        n += c != 0;
    return n;
}

int forma_per_nome(const char* nome)
{
    for (int i = 0; NOMI_FORME[i]; i++)
        if (strcmp(nome, NOMI_FORME[i]) == 0)
            return 1;
    return 0;
}

const char* forma_scritta(const char* nome)
{
    for (int i = 0; NOMI_FORME[i]; i++)
        if (strcasecmp(nome, NOMI_FORME[i]) == 0)
            return NOMI_FORME[i];
    return nullptr;
}

// Each named shape as a test on a point of the square [-1, 1] by [-1, 1],
// u to the right, v downwards, which the rectangle is stretched over.
static bool cerchio(double u, double v)
{
    return u * u + v * v <= 1.0;
}

static bool ovale(double u, double v)
{
    return u * u + v * v / (0.72 * 0.72) <= 1.0;
}

static bool rombo(double u, double v)
{
    return std::fabs(u) + std::fabs(v) <= 1.0;
}

static bool croce(double u, double v)
{
    return std::fabs(u) <= 0.36 || std::fabs(v) <= 0.36;
}

static bool triangolo(double u, double v)
{
    return std::fabs(u) <= (v + 1) / 2 + 0.04;
}

// A heart: two round lobes over a point, the notch between them a fifth of
// its height deep; the sides below the lobes bulge a little on their way down.
static bool cuore(double u, double v)
{
    const double centro = -0.46, raggio = 0.52, lobo = 0.48;
    const double du = std::fabs(u) - lobo, dv = v - centro;
    if (du * du + dv * dv <= raggio * raggio)
        return true;
    if (v < centro || v > 1)
        return false;
    const double t = (v - centro) / (1 - centro);  // 0 at the lobes' centres, 1 at the point
    return std::fabs(u) <= (lobo + raggio) * (1 - t) * (1 + 0.35 * t);
}

// 1 when (u, v) lies inside the polygon of n corners (even-odd rule).
static bool nel_poligono(const double* px, const double* py, int n, double u, double v)
{
    bool dentro = false;
    for (int i = 0, j = n - 1; i < n; j = i++)
        if ((py[i] > v) != (py[j] > v) && u < (px[j] - px[i]) * (v - py[i]) / (py[j] - py[i]) + px[i])
            dentro = !dentro;
    return dentro;
}

// A five-pointed star, a point up, its arms wide enough for words: the outer
// radius R has the top point at -1 and the lower two at 1 (R (1 + cos 36°) = 2),
// its width (2 R sin 72°) brought to the square's.
static bool stella(double u, double v)
{
    const double raggio = 2 / (1 + std::cos(M_PI / 5)), centro = raggio - 1;
    const double larga = 1 / (raggio * std::sin(2 * M_PI / 5));
    double px[10], py[10];
    for (int k = 0; k < 10; k++) {
        double r = k % 2 ? raggio * 0.48 : raggio, a = -M_PI / 2 + k * M_PI / 5;
        px[k] = r * std::cos(a) * larga * 1.12;
        py[k] = centro + r * std::sin(a) * 1.02;
    }
    return nel_poligono(px, py, 10, u, v);
}

// A fir tree: three tiers, each wider than the one above, on a trunk.
static bool albero(double u, double v)
{
    if (v >= 0.68)
        return std::fabs(u) <= 0.2;
    const double cima[3] = {-1.0, -0.6, -0.15}, base[3] = {-0.3, 0.2, 0.72}, largo[3] = {0.55, 0.82, 1.2};
    for (int i = 0; i < 3; i++)
        if (v >= cima[i] && v <= base[i] &&
            std::fabs(u) <= 0.1 + (largo[i] - 0.1) * (v - cima[i]) / (base[i] - cima[i]))
            return true;
    return false;
}

static bool (*prova_di(const char* nome))(double, double)
{
    static const struct {
        const char* nome;
        bool (*prova)(double, double);
    } forme[] = {{"cerchio", cerchio}, {"cuore", cuore}, {"stella", stella}, {"rombo", rombo},
                 {"croce", croce}, {"triangolo", triangolo}, {"ovale", ovale}, {"albero", albero}};
    for (const auto& f : forme)
        if (strcmp(nome, f.nome) == 0)
            return f.prova;
    return nullptr;
}

maschera disegna_forma(const char* nome, int larghezza, int altezza)
{
    maschera m;
    bool (*prova)(double, double) = prova_di(nome);
    if (!prova || larghezza < 1 || altezza < 1)
        return m;
    m.larghezza = larghezza;
    m.altezza = altezza;
    m.nome = nome;
    // A cell is the shape's when half of it is: so many points of it tried, row by row.
    const int PUNTI = 4;
    for (int r = 0; r < altezza; r++)
        for (int c = 0; c < larghezza; c++) {
            int dentro = 0;
            for (int i = 0; i < PUNTI; i++)
                for (int j = 0; j < PUNTI; j++) {
                    double u = (c + (j + 0.5) / PUNTI) / larghezza * 2 - 1;
                    double v = (r + (i + 0.5) / PUNTI) / altezza * 2 - 1;
                    dentro += prova(u, v);
                }
            m.celle.push_back(2 * dentro >= PUNTI * PUNTI);
        }
    return m;
}

maschera rettangolo(int larghezza, int altezza)
{
    maschera m;
    m.larghezza = larghezza;
    m.altezza = altezza;
    m.nome = "rettangolo";
    m.celle.assign(static_cast<size_t>(larghezza * altezza), 1);
    return m;
}

maschera scala_maschera(const maschera& m, int larghezza, int altezza)
{
    maschera s;
    s.larghezza = larghezza;
    s.altezza = altezza;
    s.nome = m.nome;
    for (int r = 0; r < altezza; r++)
        for (int c = 0; c < larghezza; c++) {
            // The cells of m under this one: at least the one its centre falls on.
            int r0 = r * m.altezza / altezza, r1 = std::max(r0 + 1, (r + 1) * m.altezza / altezza);
            int c0 = c * m.larghezza / larghezza, c1 = std::max(c0 + 1, (c + 1) * m.larghezza / larghezza);
            int piene = 0, tutte = 0;
            for (int y = r0; y < r1; y++)
                for (int x = c0; x < c1; x++, tutte++)
                    piene += in_maschera(m, y, x);
            s.celle.push_back(2 * piene >= tutte && piene > 0);
        }
    return s;
}

maschera ritaglia_maschera(const maschera& m)
{
    int r0 = m.altezza, r1 = -1, c0 = m.larghezza, c1 = -1;
    for (int r = 0; r < m.altezza; r++)
        for (int c = 0; c < m.larghezza; c++)
            if (in_maschera(m, r, c)) {
                r0 = std::min(r0, r);
                r1 = std::max(r1, r);
                c0 = std::min(c0, c);
                c1 = std::max(c1, c);
            }
    maschera t;
    t.nome = m.nome;
    if (r1 < 0)
        return t;
    t.larghezza = c1 - c0 + 1;
    t.altezza = r1 - r0 + 1;
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++)
            t.celle.push_back(in_maschera(m, r, c));
    return t;
}

static const int PASSO_COLONNA[8] = {0, 1, 1, 1, 0, -1, -1, -1};
static const int PASSO_RIGA[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The cells of the piece of (riga, colonna), each marked in *visto; where it starts.
static int pezzo(const maschera& m, int riga, int colonna, std::vector<char>* visto)
{
    std::vector<int> da_vedere = {riga * m.larghezza + colonna};
    (*visto)[static_cast<size_t>(da_vedere[0])] = 1;
    int n = 0;
    while (!da_vedere.empty()) {
        int k = da_vedere.back();
        da_vedere.pop_back();
        n++;
        for (int d = 0; d < 8; d++) {
            int r = k / m.larghezza + PASSO_RIGA[d], c = k % m.larghezza + PASSO_COLONNA[d];
            if (in_maschera(m, r, c) && !(*visto)[static_cast<size_t>(r * m.larghezza + c)]) {
                (*visto)[static_cast<size_t>(r * m.larghezza + c)] = 1;
                da_vedere.push_back(r * m.larghezza + c);
            }
        }
    }
    return n;
}

// The cells of the mask from (riga, colonna) on in direction d, itself not counted.
static int fila(const maschera& m, int riga, int colonna, int d)
{
    int n = 0;
    for (int r = riga + PASSO_RIGA[d], c = colonna + PASSO_COLONNA[d]; in_maschera(m, r, c);
         r += PASSO_RIGA[d], c += PASSO_COLONNA[d])
        n++;
    return n;
}

difetto_forma controlla_maschera(const maschera& m, int minima, unsigned int direzioni)
{
    if (celle_della_maschera(m) == 0)
        return {FORMA_VUOTA, 0, 0, 0};
    std::vector<char> visto(m.celle.size(), 0);
    for (int r = 0; r < m.altezza; r++)
        for (int c = 0; c < m.larghezza; c++)
            if (in_maschera(m, r, c) && !visto[static_cast<size_t>(r * m.larghezza + c)]) {
                int n = pezzo(m, r, c, &visto);
                if (n < minima)
                    return {FORMA_PEZZO_PICCOLO, r, c, n};
            }
    for (int r = 0; r < m.altezza; r++)
        for (int c = 0; c < m.larghezza; c++) {
            if (!in_maschera(m, r, c))
                continue;
            bool coperta = false;
            for (int d = 0; d < 8 && !coperta; d++)
                coperta = (direzioni >> d & 1) && fila(m, r, c, d) + fila(m, r, c, (d + 4) % 8) + 1 >= minima;
            if (!coperta)
                return {FORMA_CASELLA_ISOLATA, r, c, 0};
        }
    return {FORMA_BUONA, 0, 0, 0};
}

void imposta_forma(const maschera& m)
{
    forma = m;
    forma_attiva = 1;
}

int casella_presente(int x, int y)
{
    if (!forma_attiva)
        return x >= 1 && y >= 1 && x <= dimensione && y <= dimensione;
    return in_maschera(forma, y - 1, x - 1);
}

int colonne_gioco(int lato)
{
    return forma_attiva ? forma.larghezza : lato;
}

int righe_gioco(int lato)
{
    return forma_attiva ? forma.altezza : lato;
}

void azzera_forma()
{
    forma = maschera();
    forma_attiva = 0;
}

// The solver's list: each listed word reads once, and together they cover every unreserved cell.
#include "dorvelta/regole/unicita.h"
#include <cstddef>

static const int passo_colonna[8] = {0, 1, 1, 1, 0, -1, -1, -1};
static const int passo_riga[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The cell i steps from p, or -1 outside the square.
static int cella(const quadro& q, luogo p, int i)
{
    int c = p.colonna + passo_colonna[p.direzione] * i, r = p.riga + passo_riga[p.direzione] * i;
    return c < 0 || r < 0 || c >= q.lato || r >= q.lato ? -1 : r * q.lato + c;
}

// 1 when the whole path of n cells from p lies in the square.
static bool dentro(const quadro& q, luogo p, int n)
{
    return p.direzione >= 0 && p.direzione < 8 && n > 0 && cella(q, p, 0) >= 0 && cella(q, p, n - 1) >= 0;
}

luogo luogo_canonico(luogo p, int n)
{
    luogo q = {p.colonna + passo_colonna[p.direzione] * (n - 1),
               p.riga + passo_riga[p.direzione] * (n - 1), (p.direzione + 4) % 8};
    bool inverti = q.riga < p.riga || (q.riga == p.riga && q.colonna < p.colonna);
    return inverti ? q : p;
}

static bool stesso(luogo a, luogo b)
{
    return a.colonna == b.colonna && a.riga == b.riga && a.direzione == b.direzione;
}

static bool si_legge(const quadro& q, const std::vector<uint32_t>& lettere, luogo p)
{
    int n = static_cast<int>(lettere.size());
    if (!dentro(q, p, n))
        return false;
    for (int i = 0; i < n; i++) {
        uint32_t u = q.celle[cella(q, p, i)];
        if (u == 0 || u != lettere[i])
            return false;
    }
    return true;
}

std::vector<luogo> luoghi_di(const quadro& q, const std::vector<uint32_t>& lettere)
{
    std::vector<luogo> luoghi;
    int n = static_cast<int>(lettere.size());
    for (int r = 0; r < q.lato; r++)
        for (int c = 0; c < q.lato; c++)
            for (int d = 0; d < 8; d++) {
                luogo p = {c, r, d};
                // One letter reads in every direction; its cell is one place.
                if ((n == 1 && d > 0) || !si_legge(q, lettere, p))
                    continue;
                luogo k = luogo_canonico(p, n);
                bool nuovo = true;
                for (const luogo& gia : luoghi)
                    nuovo = nuovo && !stesso(gia, k);
                if (nuovo)
                    luoghi.push_back(k);
            }
    return luoghi;
}

// Marks the cells of place p, n letters long.
static void copri(const quadro& q, luogo p, int n, std::vector<char>* coperte)
{
    for (int i = 0; i < n; i++) {
        int c = cella(q, p, i);
        if (c >= 0)  // a listed word lies inside the square; off it there is nothing to mark
            (*coperte)[static_cast<size_t>(c)] = 1;
    }
}

// 1 when the word reads at its own place and nowhere else, crossing no reserved cell.
static bool solo_al_suo_posto(const quadro& q, const parola_posata& w)
{
    int n = static_cast<int>(w.lettere.size());
    std::vector<luogo> luoghi = luoghi_di(q, w.lettere);
    if (luoghi.size() != 1 || !stesso(luoghi[0], luogo_canonico(w.posto, n)))
        return false;
    for (int i = 0; i < n; i++)
        if (q.riservate[cella(q, w.posto, i)])
            return false;
    return true;
}

// 1 when a word before i with the same letters is listed: then both lie at the
// one place the letters read at, and the list names them once.
static bool gia_elencata(const std::vector<parola_posata>& posate, const std::vector<char>& elencata, size_t i)
{
    for (size_t j = 0; j < i; j++)
        if (elencata[j] && posate[j].lettere == posate[i].lettere)
            return true;
    return false;
}

int scegli_elenco(const quadro& q, const std::vector<parola_posata>& posate, scelta_elenco* scelta)
{
    scelta->elencata.assign(posate.size(), 0);
    scelta->da_rifare.clear();
    std::vector<char> coperte(q.celle.size(), 0);
    for (size_t i = 0; i < posate.size(); i++)
        if (solo_al_suo_posto(q, posate[i]) && !gia_elencata(posate, scelta->elencata, i)) {
            scelta->elencata[i] = 1;
            copri(q, posate[i].posto, static_cast<int>(posate[i].lettere.size()), &coperte);
        }
    std::vector<char> scoperte(q.celle.size(), 0);
    for (size_t k = 0; k < q.celle.size(); k++)
        scoperte[k] = !coperte[k] && !q.riservate[k];
    for (size_t i = 0; i < posate.size(); i++) {
        const parola_posata& w = posate[i];
        int n = static_cast<int>(w.lettere.size());
        if (scelta->elencata[i])
            continue;
        bool serve = !si_legge(q, w.lettere, w.posto);
        for (int j = 0; j < n && !serve; j++)
            serve = scoperte[cella(q, w.posto, j)];
        if (serve)
            scelta->da_rifare.push_back(static_cast<int>(i));
    }
    bool tutte = true;
    for (char s : scoperte)
        tutte = tutte && !s;
    return tutte && scelta->da_rifare.empty();
}

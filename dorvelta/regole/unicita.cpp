// The solver's list: each listed word reads once, and together they cover every unreserved cell.
#include "dorvelta/regole/unicita.h"
#include <algorithm>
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
    // Its ends in the square, the whole path is: a step of cells at a time.
    const int passo = passo_riga[p.direzione] * q.lato + passo_colonna[p.direzione];
    for (int i = 0, k = p.riga * q.lato + p.colonna; i < n; i++, k += passo) {
        uint32_t u = q.celle[static_cast<size_t>(k)];
        if (u == 0 || u != lettere[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

// Adds the place p, where a word of n letters reads, unless a reading the
// other way over the same cells is there already.
static void aggiungi_luogo(std::vector<luogo>* luoghi, luogo p, int n)
{
    luogo k = luogo_canonico(p, n);
    for (const luogo& gia : *luoghi)
        if (stesso(gia, k))
            return;
    luoghi->push_back(k);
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
                aggiungi_luogo(&luoghi, p, n);
            }
    return luoghi;
}

// The number of letter u among those of the square, or -1 when it shows none.
static int numero_lettera(const coppie_quadro& coppie, uint32_t u)
{
    auto i = std::lower_bound(coppie.lettere.begin(), coppie.lettere.end(), u);
    return i == coppie.lettere.end() || *i != u ? -1 : static_cast<int>(i - coppie.lettere.begin());
}

// Each place's pair number, or -1; then a counting sort, which keeps the order.
coppie_quadro coppie_di(const quadro& q)
{
    coppie_quadro coppie;
    for (uint32_t u : q.celle)
        if (u != 0)
            coppie.lettere.push_back(u);
    std::sort(coppie.lettere.begin(), coppie.lettere.end());
    coppie.lettere.erase(std::unique(coppie.lettere.begin(), coppie.lettere.end()), coppie.lettere.end());
    const int quante = static_cast<int>(coppie.lettere.size()), celle = q.lato * q.lato;
    std::vector<int> numeri(static_cast<size_t>(celle));
    for (int k = 0; k < celle; k++)
        numeri[static_cast<size_t>(k)] = numero_lettera(coppie, q.celle[static_cast<size_t>(k)]);
    std::vector<int> gruppo(static_cast<size_t>(celle) * 8, -1);
    coppie.inizio.assign(static_cast<size_t>(quante) * quante + 1, 0);
    for (int k = 0; k < celle; k++)
        for (int d = 0; d < 8; d++) {
            int seconda = cella(q, {k % q.lato, k / q.lato, d}, 1);
            int a = numeri[static_cast<size_t>(k)], b = seconda < 0 ? -1 : numeri[static_cast<size_t>(seconda)];
            if (a >= 0 && b >= 0) {
                gruppo[static_cast<size_t>(k * 8 + d)] = a * quante + b;
                coppie.inizio[static_cast<size_t>(a * quante + b) + 1]++;
            }
        }
    for (size_t g = 1; g < coppie.inizio.size(); g++)
        coppie.inizio[g] += coppie.inizio[g - 1];
    coppie.posti.resize(static_cast<size_t>(coppie.inizio.back()));
    std::vector<int> prossimo(coppie.inizio.begin(), coppie.inizio.end() - 1);
    for (int posto = 0; posto < celle * 8; posto++)
        if (gruppo[static_cast<size_t>(posto)] >= 0)
            coppie.posti[static_cast<size_t>(prossimo[static_cast<size_t>(gruppo[static_cast<size_t>(posto)])]++)] = posto;
    return coppie;
}

std::vector<luogo> luoghi_di(const quadro& q, const coppie_quadro& coppie,
                             const std::vector<uint32_t>& lettere)
{
    if (lettere.size() < 2)
        return luoghi_di(q, lettere);
    std::vector<luogo> luoghi;
    int n = static_cast<int>(lettere.size());
    int a = numero_lettera(coppie, lettere[0]), b = numero_lettera(coppie, lettere[1]);
    if (a < 0 || b < 0)
        return luoghi;
    const size_t g = static_cast<size_t>(a) * coppie.lettere.size() + static_cast<size_t>(b);
    for (int i = coppie.inizio[g]; i < coppie.inizio[g + 1]; i++) {
        int posto = coppie.posti[static_cast<size_t>(i)];
        luogo p = {posto / 8 % q.lato, posto / 8 / q.lato, posto % 8};
        if (si_legge(q, lettere, p))
            aggiungi_luogo(&luoghi, p, n);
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
static bool solo_al_suo_posto(const quadro& q, const coppie_quadro& coppie, const parola_posata& w)
{
    int n = static_cast<int>(w.lettere.size());
    std::vector<luogo> luoghi = luoghi_di(q, coppie, w.lettere);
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
    const std::vector<uint32_t>& w = posate[i].lettere;
    for (size_t j = 0; j < i; j++) {
        const std::vector<uint32_t>& v = posate[j].lettere;
        // The first letter and the length part almost every pair before the whole word is compared.
        if (elencata[j] && v.size() == w.size() && !v.empty() && v[0] == w[0] && v == w)
            return true;
    }
    return false;
}

int scegli_elenco(const quadro& q, const std::vector<parola_posata>& posate, scelta_elenco* scelta)
{
    scelta->elencata.assign(posate.size(), 0);
    scelta->da_rifare.clear();
    std::vector<char> coperte(q.celle.size(), 0);
    const coppie_quadro coppie = coppie_di(q);
    for (size_t i = 0; i < posate.size(); i++)
        if (solo_al_suo_posto(q, coppie, posate[i]) && !gia_elencata(posate, scelta->elencata, i)) {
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

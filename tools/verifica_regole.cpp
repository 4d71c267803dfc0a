// The solver's rules, checked on their own, with no code shared with the generator.
#include "tools/verifica_regole.h"
#include <cstdio>

// Looks for each listed word along eight directions, counts in barrate how many words cross each
// cell, then compares the uncrossed cells, in reading order, with the phrase's letters.
// verifica_regole runs controlla_parola over the whole list before it gathers the leftovers, since
// any later word may still cross a cell. Characters are compared byte for byte, so grid and words
// must arrive in the same case and accent form. Faults go to the caller's errore function and do
// not stop the check; readings and leftovers go to standard output.
static const int passo_x[8] = {0, 1, 1, 1, 0, -1, -1, -1};
static const int passo_y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// The three tables share one index: 0 is up, then clockwise, with rows growing downwards. "SE" is
// 3, a step of +1 column and +1 row.
static const char* const versi[8] = {"N", "NE", "E", "SE", "S", "SO", "O", "NO"};

const char* nome_verso(int d)
{
    return d >= 0 && d < 8 ? versi[d] : "";
}

// The match is exact, capitals included; -1 for an unknown name makes parole_json refuse the
// export.
int verso_di(const std::string& nome)
{
    for (int d = 0; d < 8; d++)
        if (nome == versi[d])
            return d;
    return -1;
}

// A byte that cannot lead a sequence counts as 1, never 0, so the loop in caratteri_utf8 always
// advances.
static size_t lunghezza_sequenza(unsigned char c)
{
    return c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 1;
}

std::vector<std::string> caratteri_utf8(const std::string& testo)
{
    std::vector<std::string> c;
    for (size_t i = 0; i < testo.size();) {
        size_t n = lunghezza_sequenza(static_cast<unsigned char>(testo[i]));
        // A sequence cut off by the end of the text is split into single bytes, so the pieces
        // still join up to the input.
        if (i + n > testo.size())
            n = 1;
        c.push_back(testo.substr(i, n));
        i += n;
    }
    return c;
}

// The code point of one character; -1 when it is not one well-formed character.
static long codice(const std::string& c)
{
    unsigned char b = c.empty() ? 0 : static_cast<unsigned char>(c[0]);
    size_t n = lunghezza_sequenza(b);
    if (c.empty() || c.size() != n || (n == 1 && b >= 0x80))
        return -1;
    // The mask strips the length bits of the lead byte. For C3 A8, n is 2: C3 & 1F is 3, and 3 <<
    // 6 | 28 gives E8.
    long u = n == 1 ? b : b & (0x7F >> n);
    for (size_t i = 1; i < n; i++)
        u = u << 6 | (static_cast<unsigned char>(c[i]) & 0x3F);
    return u;
}

static std::string da_codice(long u)
{
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        // The reverse of codice: C8 gives C0 | 3 = C3, then 80 | 08 = 88.
        s += static_cast<char>(0xC0 | u >> 6);
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | u >> 12);
        s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

static long codice_maiuscolo(long u)
{
    // F7 is the division sign; without the exclusion it would become D7, the multiplication sign.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return u - 0x20;
    if (u == 0xFF)
        return 0x178;
    // Latin Extended-A pairs capital and small, the capital first except in two runs.
    bool dispari_minuscola = (u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177);
    // Capitals are odd in these runs: 0x142 becomes 0x141, while 0x101 in the others becomes
    // 0x100. 0x178 stays out of both, being already the capital of 0xFF.
    bool pari_minuscola = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
    if ((dispari_minuscola && u % 2 == 1) || (pari_minuscola && u % 2 == 0))
        return u - 1;
    return u;
}

// Text that codice refuses, such as an empty string or a lone byte from 0x80 up, comes back
// unchanged.
std::string maiuscolo(const std::string& carattere)
{
    long u = codice(carattere);
    return u < 0 ? carattere : da_codice(codice_maiuscolo(u));
}

static bool lettera(long u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           (u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7);
}

// The vowel with a grave (0x300) or acute (0x301) accent, or -1.
static long con_accento(long vocale, long accento)
{
    // The position here selects the entry in both tables: 'e' is 6, so 0xE8 with a grave and 0xE9
    // with an acute.
    static const char* const vocali = "AEIOUaeiou";
    static const long gravi[10] = {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9};
    static const long acuti[10] = {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xE1, 0xE9, 0xED, 0xF3, 0xFA};
    for (int i = 0; i < 10; i++)
        if (vocale == vocali[i])
            return accento == 0x300 ? gravi[i] : accento == 0x301 ? acuti[i] : -1;
    return -1;
}

std::vector<std::string> lettere_della_frase(const std::string& frase)
{
    std::vector<long> codici;
    for (const std::string& c : caratteri_utf8(frase)) {
        long u = codice(c);
        // An accent written as a separate code joins the letter before it: "e" then 0x301 becomes
        // 0xE9, later 0xC9, one letter as in a grid cell. Spaces, punctuation and accents that
        // cannot join are dropped.
        long composta = codici.empty() ? -1 : con_accento(codici.back(), u);
        if (composta >= 0)
            codici.back() = composta;
        else if (lettera(u))
            codici.push_back(u);
    }
    std::vector<std::string> lettere;
    for (long u : codici)
        lettere.push_back(da_codice(codice_maiuscolo(u)));
    return lettere;
}

// Counted from 0, column before row; the {x, y, d} initialisers rely on this order.
struct posto {
    int colonna, riga, direzione;
};

// The cells of the path from p, or empty when it leaves the square or does not spell w.
static std::vector<int> cammino(const gioco_da_verificare& g, const std::vector<std::string>& w, posto p)
{
    std::vector<int> celle;
    for (size_t i = 0; i < w.size(); i++) {
        int x = p.colonna + passo_x[p.direzione] * static_cast<int>(i);
        int y = p.riga + passo_y[p.direzione] * static_cast<int>(i);
        // The bounds come first because they guard the index. An empty cell stops the path,
        // whether it is absent or a solution cell whose letter is not known.
        if (x < 0 || y < 0 || x >= g.lato || y >= g.lato || g.celle[y * g.lato + x].empty() ||
            g.celle[y * g.lato + x] != w[i])
            return {};
        celle.push_back(y * g.lato + x);
    }
    return celle;
}

// Every place w reads at, as cell paths; a palindrome's two readings are one place.
static std::vector<std::vector<int>> letture(const gioco_da_verificare& g, const std::vector<std::string>& w,
                                             std::vector<posto>* posti)
{
    std::vector<std::vector<int>> trovate;
    for (int y = 0; y < g.lato && !w.empty(); y++)
        for (int x = 0; x < g.lato; x++)
            for (int d = 0; d < 8; d++) {
                std::vector<int> c = cammino(g, w, {x, y, d});
                // ANNA read eastwards from column 0 is found again westwards from column 3, over
                // the same cells reversed. Comparing with t itself also reduces a one-letter
                // word's eight directions to one place.
                std::vector<int> rovescio(c.rbegin(), c.rend());
                bool nuova = !c.empty();
                for (const std::vector<int>& t : trovate)
                    nuova = nuova && t != c && t != rovescio;
                if (nuova) {
                    trovate.push_back(c);
                    // Kept in step with trovate: posti[i] is the start of the path trovate[i].
                    posti->push_back({x, y, d});
                }
            }
    return trovate;
}

static std::string dove(posto p)
{
    return "riga " + std::to_string(p.riga + 1) + ", colonna " + std::to_string(p.colonna + 1) + ", verso " +
           nome_verso(p.direzione);
}

// Where the word reads; marks the cells of its one place. A fault for none, several, or a stated place that differs.
static void controlla_parola(const gioco_da_verificare& g, const parola_elencata& w, std::vector<int>* barrate,
                             void (*errore)(const std::string&))
{
    std::vector<posto> posti;
    std::vector<std::vector<int>> l = letture(g, w.lettere, &posti);
    if (l.empty()) {
        errore(w.testo + " non si legge nella griglia");
        return;
    }
    std::string tutti;
    for (const posto& p : posti)
        tutti += (tutti.empty() ? "" : "; ") + dove(p);
    printf("%s: %s\n", w.testo.c_str(), tutti.c_str());
    // A word with several readings crosses out no cell, as there is no telling which one is meant;
    // its cells may then be reported as uncovered too.
    if (l.size() > 1) {
        errore(w.testo + " si legge in " + std::to_string(l.size()) + " punti: " + tutti);
        return;
    }
    // Words from a plain list carry -1 here and have no stated place to compare.
    if (w.riga >= 0) {
        std::vector<int> detto = w.direzione >= 0 ? cammino(g, w.lettere, {w.colonna, w.riga, w.direzione})
                                                  : std::vector<int>();
        std::vector<int> rovescio(detto.rbegin(), detto.rend());
        // A stated place that does not spell the word gives an empty path, which differs from
        // l[0]. The reverse is accepted so that a palindrome may be stated from either end.
        if (detto != l[0] && rovescio != l[0])
            errore(w.testo + " e' data a riga " + std::to_string(w.riga + 1) + ", colonna " +
                   std::to_string(w.colonna + 1) + ", verso " + nome_verso(w.direzione) + " ma si legge a " +
                   dove(posti[0]));
    }
    for (int k : l[0])
        (*barrate)[k]++;
}

void verifica_regole(const gioco_da_verificare& g, void (*errore)(const std::string&))
{
    std::vector<int> barrate(g.celle.size(), 0);
    for (const parola_elencata& w : g.parole)
        controlla_parola(g, w, &barrate, errore);
    std::vector<std::string> resto;
    for (size_t k = 0; k < g.celle.size(); k++) {
        // Outside the shape there is no cell: a word's path breaks there, as at the border.
        if (!g.assenti.empty() && g.assenti[k]) {
            if (barrate[k] || g.riservate[k] || !g.celle[k].empty())
                errore("la casella a riga " + std::to_string(k / g.lato + 1) + ", colonna " +
                       std::to_string(k % g.lato + 1) + " e' fuori dalla forma ma ha una lettera o una parola");
            continue;
        }
        if (g.riservate[k] && barrate[k])
            errore("la casella di soluzione a riga " + std::to_string(k / g.lato + 1) + ", colonna " +
                   std::to_string(k % g.lato + 1) + " e' coperta da una parola elencata");
        if (!g.riservate[k] && !barrate[k])
            errore("la casella a riga " + std::to_string(k / g.lato + 1) + ", colonna " +
                   std::to_string(k % g.lato + 1) + " non e' su nessuna parola elencata");
        // Uncrossed cells are kept even when just reported, so a stray letter also shows up in the
        // phrase comparison.
        if (!barrate[k])
            resto.push_back(g.celle[k]);
    }
    std::string rimaste;
    // "_" stands for a solution cell without a known letter, in the printed text only.
    for (const std::string& c : resto)
        rimaste += c.empty() ? "_" : c;
    printf("Lettere rimaste: %s\n", rimaste.c_str());
    // Order and number must both match; without a phrase the leftovers are just printed.
    if (g.con_frase && resto != lettere_della_frase(g.frase)) {
        std::string attese;
        for (const std::string& c : lettere_della_frase(g.frase))
            attese += c;
        errore("le lettere rimaste sono " + rimaste + " invece di " + attese);
    }
}

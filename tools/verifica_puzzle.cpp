// Checks a result file against its dictionary on its own, sharing no code with the generator:
// the grid's shape, every listed word in the grid, every cell covered, the solution cells;
// and, given the solver's list (a word list or a JSON export), that each listed word reads
// at one place only and the letters left over are the phrase.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tools/lettura_json.h"
#include "tools/verifica_regole.h"

const int LATO_MINIMO = 5;
const int LATO_MASSIMO = 30;  // a puzzle's; a plain run's square is 20 at most
const int DISTANZA_SOLUZIONE = 5;  // reading-order gap between two solution cells
const int LETTERE_MINIME = 4;      // shortest word the search lays
const int LETTERE_MASSIME = 127;   // longest
const char SOLUZIONE = '=';

static int lato = 0;                         // side of the square, a rectangle's or shape's longer one
static std::vector<std::string> celle;       // each cell's character, row by row; "" outside the shape
static std::vector<bool> assenti;            // cells outside the shape or past a rectangle's sides
static std::vector<bool> coperta;            // cell lies on a listed word's path
static std::vector<std::string> righe_diz;   // dictionary lines, line feed included
static std::vector<std::string> elencate;    // the result's word lines, line feed included
static int errori = 0;

static void errore(const std::string& messaggio)
{
    fprintf(stderr, "verifica_puzzle: %s\n", messaggio.c_str());
    errori++;
}

static bool leggi_tutto(const char* nome, std::string* testo)
{
    std::ifstream f(nome, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream s;
    s << f.rdbuf();
    *testo = s.str();
    return true;
}

// Lines ended by a line feed, which each keeps; the rest after the last one, if any, in *resto.
static std::vector<std::string> righe(const std::string& testo, size_t da, std::string* resto)
{
    std::vector<std::string> r;
    size_t p;
    for (; (p = testo.find('\n', da)) != std::string::npos; da = p + 1)
        r.push_back(testo.substr(da, p + 1 - da));
    *resto = testo.substr(da);
    return r;
}

static bool utf8 = false;  // the dictionary, and so the grid, is UTF-8 text

// Length of the UTF-8 sequence led by byte c, 0 if c cannot lead one.
static size_t sequenza(unsigned char c)
{
    return c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
}

// A dictionary is UTF-8 when it decodes as such and holds a multi-byte character.
static bool testo_utf8(const std::string& t)
{
    bool multi = false;
    for (size_t i = 0; i < t.size();) {
        size_t n = sequenza(static_cast<unsigned char>(t[i]));
        if (n == 0 || i + n > t.size())
            return false;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80)
                return false;
        multi |= n > 1;
        i += n;
    }
    return multi;
}

// Bytes of the character at s[i]: one, or a UTF-8 sequence's in a UTF-8 file.
static size_t lunghezza_carattere(const std::string& s, size_t i)
{
    if (i >= s.size())
        return 0;
    size_t n = utf8 ? sequenza(static_cast<unsigned char>(s[i])) : 1;
    return n == 0 || i + n > s.size() ? 1 : n;
}

// Characters in s.
static size_t caratteri(const std::string& s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += lunghezza_carattere(s, i))
        n++;
    return n;
}

static bool lettera(const std::string& c)
{
    return !c.empty() && static_cast<unsigned char>(c[0]) > 0x40;
}

// One grid line of `larga` cells: " c " per cell ("   " outside the shape), then CR LF.
static bool leggi_riga_griglia(const std::string& riga, int y, int larga, std::vector<std::string>* fila)
{
    size_t i = 0;
    for (int x = 0; x < larga; x++) {
        if (i >= riga.size() || riga[i] != ' ')
            return false;
        size_t n = lunghezza_carattere(riga, i + 1);
        std::string c = riga.substr(i + 1, n);
        i += 1 + n;
        if (i >= riga.size() || riga[i] != ' ')
            return false;
        i++;
        if (c != std::string(1, SOLUZIONE) && c != " " && !lettera(c))
            errore("casella senza lettera nella riga " + std::to_string(y + 1));
        fila->push_back(c);
    }
    return riga.substr(i) == "\r\n";
}

// The rows read into the square of side `lato`: a rectangle's or a shape's
// cells, the others absent.
static void metti_nel_quadrato(const std::vector<std::vector<std::string>>& file)
{
    celle.assign(static_cast<size_t>(lato * lato), "");
    assenti.assign(celle.size(), true);
    for (size_t y = 0; y < file.size(); y++)
        for (size_t x = 0; x < file[y].size(); x++)
            if (file[y][x] != " ") {
                celle[y * static_cast<size_t>(lato) + x] = file[y][x];
                assenti[y * static_cast<size_t>(lato) + x] = false;
            }
}

// The grid and its empty line; returns where the word lines begin, or npos.
static size_t leggi_griglia(const std::string& testo)
{
    size_t fine = testo.find("\r\n");
    size_t larga = fine == std::string::npos ? 0 : caratteri(testo.substr(0, fine));
    if (larga % 3 != 0 || larga / 3 < LATO_MINIMO || larga / 3 > LATO_MASSIMO) {
        errore("la prima riga non e' una riga di griglia da 5 a 30 caselle");
        return std::string::npos;
    }
    const int colonne = static_cast<int>(larga / 3);
    std::vector<std::vector<std::string>> file;
    size_t da = 0;
    // Rows up to the empty line: as many as the columns for a square, from 5 to 30 for a rectangle.
    while (testo.compare(da, 2, "\r\n") != 0) {
        size_t p = testo.find("\r\n", da);
        file.emplace_back();
        if (p == std::string::npos || file.size() > static_cast<size_t>(LATO_MASSIMO) ||
            !leggi_riga_griglia(testo.substr(da, p + 2 - da), static_cast<int>(file.size()) - 1, colonne, &file.back())) {
            errore("la riga " + std::to_string(file.size()) + " della griglia e' malformata, o manca la riga vuota dopo la griglia");
            return std::string::npos;
        }
        da = p + 2;
    }
    if (file.size() < static_cast<size_t>(LATO_MINIMO)) {
        errore("la griglia ha meno di 5 righe");
        return std::string::npos;
    }
    lato = std::max(colonne, static_cast<int>(file.size()));
    metti_nel_quadrato(file);
    return da + 2;
}

// The listed lines must be lines of the dictionary, in its order.
static void controlla_elenco()
{
    size_t d = 0;
    for (const std::string& r : elencate) {
        while (d < righe_diz.size() && righe_diz[d] != r)
            d++;
        if (d == righe_diz.size()) {
            errore("\"" + r + "\" non e' una riga del dizionario, o non e' al suo posto");
            return;
        }
        d++;
    }
}

// The word of a line: its leading letters; empty if letters follow a non-letter.
static std::vector<std::string> parola_della_riga(const std::string& riga)
{
    std::vector<std::string> p;
    size_t i = 0;
    for (size_t n; (n = lunghezza_carattere(riga, i)) > 0 && lettera(riga.substr(i, n)); i += n)
        p.push_back(riga.substr(i, n));
    for (size_t n; (n = lunghezza_carattere(riga, i)) > 0; i += n)
        if (lettera(riga.substr(i, n)))
            return {};
    return p;
}

static const int passo_x[8] = {0, 1, 1, 1, 0, -1, -1, -1};
static const int passo_y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

static bool lungo_il_percorso(const std::vector<std::string>& p, int x, int y, int d, bool segna)
{
    for (size_t i = 0; i < p.size(); i++, x += passo_x[d], y += passo_y[d]) {
        if (x < 0 || y < 0 || x >= lato || y >= lato || celle[y * lato + x] != p[i])
            return false;
        if (segna)
            coperta[y * lato + x] = true;
    }
    return true;
}

// Marks every path that spells the word; false if there is none.
static bool trova_parola(const std::vector<std::string>& p)
{
    bool trovata = false;
    for (int y = 0; y < lato; y++)
        for (int x = 0; x < lato; x++)
            for (int d = 0; d < 8; d++)
                if (lungo_il_percorso(p, x, y, d, false)) {
                    lungo_il_percorso(p, x, y, d, true);
                    trovata = true;
                }
    return trovata;
}

static void controlla_parole()
{
    coperta.assign(celle.size(), false);
    for (const std::string& r : elencate) {
        std::vector<std::string> p = parola_della_riga(r);
        if (p.size() < static_cast<size_t>(LETTERE_MINIME) || p.size() > static_cast<size_t>(LETTERE_MASSIME))
            errore("\"" + r + "\" non e' una parola che la ricerca colloca");
        else if (!trova_parola(p))
            errore("\"" + r + "\" non compare nella griglia");
    }
    for (size_t i = 0; i < celle.size(); i++)
        if (celle[i] != std::string(1, SOLUZIONE) && !assenti[i] && !coperta[i])
            errore("la casella " + std::to_string(i) + " non e' su nessuna parola elencata");
}

// The solution cells, at least DISTANZA_SOLUZIONE apart in the reading order of the cells there are.
static void controlla_soluzione(int attese)
{
    int poste = 0;
    long precedente = -DISTANZA_SOLUZIONE, i = -1;
    for (size_t k = 0; k < celle.size(); k++) {
        i += !assenti[k];
        if (celle[k] != std::string(1, SOLUZIONE))
            continue;
        poste++;
        if (static_cast<long>(i) - precedente < DISTANZA_SOLUZIONE)
            errore("la casella di soluzione " + std::to_string(k) + " e' troppo vicina alla precedente");
        precedente = i;
    }
    if (poste != attese)
        errore("le caselle di soluzione sono " + std::to_string(poste) + " invece di " + std::to_string(attese));
}

static const char* const USO =
    "uso: verifica_puzzle DIZIONARIO RISULTATO CASELLE [--elenco PAROLE [--frase TESTO]]\n"
    "     verifica_puzzle --json GIOCO [--senza-accenti]\n"
    "Controlla il file del risultato contro il suo dizionario. Con --elenco (un file\n"
    "con le parole da trovare, una per riga) e --frase (la frase della soluzione,\n"
    "le cui lettere vanno nelle caselle \"=\" nell'ordine di lettura) controlla anche\n"
    "che ogni parola elencata si legga in un punto solo e che, cancellate tutte, le\n"
    "lettere rimaste siano la frase. Con --json controlla lo stesso sul gioco\n"
    "esportato; con --senza-accenti, su una griglia stampata senza accenti: le\n"
    "parole e la frase si leggono allora senza i loro. Dice dove si legge ogni\n"
    "parola (righe e colonne contate da 1).\n";

// An upper-case letter without its accent, as a grid printed without them shows it.
static std::string senza_accento(const std::string& lettera)
{
    static const char* const gruppi[] = {
        "AÀÁÂÃÄÅĀĂĄ", "CÇĆĈĊČ", "DĎĐ", "EÈÉÊËĒĔĖĘĚ", "GĜĞĠĢ", "HĤĦ", "IÌÍÎÏĨĪĬĮİ", "JĴ", "KĶ", "LĹĻĽĿŁ",
        "NÑŃŅŇ", "OÒÓÔÕÖŌŎŐ", "RŔŖŘ", "SŚŜŞŠ", "TŢŤŦ", "UÙÚÛÜŨŪŬŮŰŲ", "WŴ", "YÝŶŸ", "ZŹŻŽ"};
    for (const char* gruppo : gruppi) {
        std::vector<std::string> c = caratteri_utf8(gruppo);
        for (size_t i = 1; i < c.size(); i++)
            if (c[i] == lettera)
                return c[0];
    }
    return lettera;
}

// The puzzle as a grid without accents is read: its cells must have none,
// and the words and the phrase are read without theirs.
static void leggi_senza_accenti(gioco_da_verificare* g)
{
    for (size_t i = 0; i < g->celle.size(); i++)
        if (senza_accento(g->celle[i]) != g->celle[i])
            errore("la casella " + std::to_string(i) + " ha un accento: " + g->celle[i]);
    for (parola_elencata& w : g->parole)
        for (std::string& l : w.lettere)
            l = senza_accento(l);
    std::string frase;
    for (const std::string& c : caratteri_utf8(g->frase))
        frase += senza_accento(maiuscolo(c));
    g->frase = frase;
}

// The solver's square from the result's grid, the phrase's letters in the "=" cells.
static gioco_da_verificare gioco_del_risultato(bool con_frase, const std::string& frase)
{
    gioco_da_verificare g = {lato, {}, {}, {}, con_frase, frase, assenti};
    std::vector<std::string> lettere = lettere_della_frase(frase);
    size_t p = 0;
    for (const std::string& c : celle) {
        bool riservata = c == std::string(1, SOLUZIONE);
        g.riservate.push_back(riservata);
        g.celle.push_back(!riservata ? maiuscolo(c) : con_frase && p < lettere.size() ? lettere[p++] : "");
    }
    return g;
}

static parola_elencata elencata(const std::string& testo)
{
    parola_elencata w = {testo, {}, -1, -1, -1};
    for (const std::string& c : utf8 ? caratteri_utf8(testo) : std::vector<std::string>())
        w.lettere.push_back(maiuscolo(c));
    for (size_t i = 0; !utf8 && i < testo.size(); i++)
        w.lettere.push_back(maiuscolo(testo.substr(i, 1)));
    return w;
}

static std::vector<parola_elencata> leggi_elenco(const std::string& testo)
{
    std::vector<parola_elencata> parole;
    std::string resto;
    std::vector<std::string> r = righe(testo, 0, &resto);
    r.push_back(resto);
    for (std::string riga : r) {
        while (!riga.empty() && (riga.back() == '\n' || riga.back() == '\r' || riga.back() == ' '))
            riga.pop_back();
        if (!riga.empty())
            parole.push_back(elencata(riga));
    }
    return parole;
}

static void segnala(const std::string& messaggio)
{
    errore(messaggio);
}

static bool intero(const valore_json& v, int minimo, int massimo, int* n)
{
    if (v.tipo != JSON_NUMERO || v.numero != static_cast<int>(v.numero) || v.numero < minimo || v.numero > massimo)
        return false;
    *n = static_cast<int>(v.numero);
    return true;
}

// The grid of the export: `alta` rows of `larga` one-character strings, upper
// case, or null outside the shape; put in the square of side lato, the
// cells past a rectangle's sides absent.
static bool griglia_json(const valore_json& v, int larga, int alta, gioco_da_verificare* g)
{
    if (v.tipo != JSON_LISTA || v.lista.size() != static_cast<size_t>(alta))
        return false;
    g->celle.assign(static_cast<size_t>(g->lato * g->lato), "");
    g->assenti.assign(g->celle.size(), true);
    bool sagomata = larga != g->lato || alta != g->lato;
    for (size_t r = 0; r < v.lista.size(); r++) {
        const valore_json& riga = v.lista[r];
        if (riga.tipo != JSON_LISTA || riga.lista.size() != static_cast<size_t>(larga))
            return false;
        for (size_t k = 0; k < riga.lista.size(); k++) {
            const valore_json& c = riga.lista[k];
            const size_t i = r * static_cast<size_t>(g->lato) + k;
            if (c.tipo == JSON_NULLO) {
                sagomata = true;
                continue;
            }
            if (c.tipo != JSON_TESTO || caratteri_utf8(c.testo).size() > 1)
                return false;
            if (maiuscolo(c.testo) != c.testo)
                errore("la casella \"" + c.testo + "\" non e' maiuscola");
            g->celle[i] = c.testo;
            g->assenti[i] = false;
        }
    }
    if (!sagomata)
        g->assenti.clear();
    return true;
}

// The shape's columns and rows as the export states them ("forma"), else the side's.
static bool misura_json(valore_json& v, int lato_json, int* larga, int* alta)
{
    *larga = *alta = lato_json;
    const valore_json& f = v.campi["forma"];
    if (f.tipo == JSON_NULLO)
        return true;
    auto campo = [&](const char* nome) {
        auto c = f.campi.find(nome);
        return c == f.campi.end() ? valore_json() : c->second;
    };
    return f.tipo == JSON_OGGETTO && campo("nome").tipo == JSON_TESTO &&
           intero(campo("larghezza"), LATO_MINIMO, lato_json, larga) && intero(campo("altezza"), LATO_MINIMO, lato_json, alta) &&
           (*larga == lato_json || *alta == lato_json);
}

// The solution cells, in reading order, each once.
static bool soluzione_json(const valore_json& v, gioco_da_verificare* g)
{
    g->riservate.assign(g->celle.size(), false);
    if (v.tipo != JSON_LISTA)
        return false;
    int precedente = -1;
    for (const valore_json& c : v.lista) {
        int r, k;
        if (c.tipo != JSON_LISTA || c.lista.size() != 2 || !intero(c.lista[0], 0, g->lato - 1, &r) ||
            !intero(c.lista[1], 0, g->lato - 1, &k))
            return false;
        if (r * g->lato + k <= precedente)
            errore("le caselle di soluzione non sono nell'ordine di lettura");
        precedente = r * g->lato + k;
        if (!g->assenti.empty() && g->assenti[precedente])
            errore("la casella di soluzione a riga " + std::to_string(r + 1) + ", colonna " + std::to_string(k + 1) +
                   " e' fuori dalla forma");
        g->riservate[precedente] = true;
    }
    for (size_t k = 0; k < g->celle.size(); k++)
        if (g->celle[k].empty() && !(g->riservate[k] && !g->con_frase) && !(!g->assenti.empty() && g->assenti[k]))
            errore("la casella a riga " + std::to_string(k / g->lato + 1) + ", colonna " +
                   std::to_string(k % g->lato + 1) + " e' vuota");
    return true;
}

static bool parole_json(const valore_json& v, gioco_da_verificare* g)
{
    if (v.tipo != JSON_LISTA)
        return false;
    for (const valore_json& p : v.lista) {
        auto campo = [&](const char* nome) {
            auto c = p.campi.find(nome);
            return c == p.campi.end() ? valore_json() : c->second;
        };
        valore_json testo = campo("parola"), verso = campo("direzione");
        parola_elencata w = {testo.testo, {}, 0, 0, 0};
        int n = 0;
        if (p.tipo != JSON_OGGETTO || testo.tipo != JSON_TESTO || verso.tipo != JSON_TESTO ||
            !intero(campo("riga"), 0, g->lato - 1, &w.riga) || !intero(campo("colonna"), 0, g->lato - 1, &w.colonna) ||
            !intero(campo("lunghezza"), 1, LETTERE_MASSIME, &n) || (w.direzione = verso_di(verso.testo)) < 0)
            return false;
        w.lettere = caratteri_utf8(w.testo);
        if (static_cast<size_t>(n) != w.lettere.size())
            errore(w.testo + " ha lunghezza " + std::to_string(n) + " invece di " + std::to_string(w.lettere.size()));
        g->parole.push_back(w);
    }
    return true;
}

static int verifica_json(const char* nome, bool senza_accenti)
{
    std::string testo, sbaglio;
    valore_json v;
    if (!leggi_tutto(nome, &testo)) {
        fprintf(stderr, "verifica_puzzle: non riesco a leggere il file \"%s\"\n", nome);
        return 2;
    }
    if (!leggi_json(testo, &v, &sbaglio) || v.tipo != JSON_OGGETTO) {
        errore("il file non e' un oggetto JSON: " + sbaglio);
        return 1;
    }
    gioco_da_verificare g = {0, {}, {}, {}, false, "", {}};
    const valore_json& frase = v.campi["frase"];
    g.con_frase = frase.tipo == JSON_TESTO;
    g.frase = frase.testo;
    int larga = 0, alta = 0;
    if (!intero(v.campi["lato"], LATO_MINIMO, LATO_MASSIMO, &g.lato) || !misura_json(v, g.lato, &larga, &alta) ||
        !griglia_json(v.campi["griglia"], larga, alta, &g) ||
        !soluzione_json(v.campi["soluzione"], &g) || !parole_json(v.campi["parole"], &g) ||
        (!g.con_frase && frase.tipo != JSON_NULLO)) {
        errore("i campi lato, forma, griglia, soluzione, frase e parole non sono come devono");
        return 1;
    }
    if (senza_accenti)
        leggi_senza_accenti(&g);
    verifica_regole(g, segnala);
    return errori == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    if ((argc == 3 || (argc == 4 && std::string(argv[3]) == "--senza-accenti")) &&
        std::string(argv[1]) == "--json")
        return verifica_json(argv[2], argc == 4);
    const char* elenco = nullptr;
    const char* frase = nullptr;
    std::vector<const char*> posizionali;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if ((a == "--elenco" || a == "--frase") && i + 1 < argc)
            (a == "--elenco" ? elenco : frase) = argv[++i];
        else
            posizionali.push_back(argv[i]);
    }
    if (posizionali.size() != 3 || (frase && !elenco)) {
        fputs(USO, stderr);
        return 2;
    }
    std::string dizionario, risultato, resto, parole;
    if (!leggi_tutto(posizionali[0], &dizionario) || !leggi_tutto(posizionali[1], &risultato) ||
        (elenco && !leggi_tutto(elenco, &parole))) {
        fprintf(stderr, "verifica_puzzle: non riesco a leggere i file\n");
        return 2;
    }
    utf8 = testo_utf8(dizionario);
    righe_diz = righe(dizionario, 0, &resto);
    size_t inizio = leggi_griglia(risultato);
    if (inizio == std::string::npos)
        return 1;
    elencate = righe(risultato, inizio, &resto);
    if (!resto.empty())
        errore("il file finisce con una riga senza a capo: \"" + resto + "\"");
    controlla_elenco();
    controlla_parole();
    controlla_soluzione(atoi(posizionali[2]));
    if (elenco) {
        gioco_da_verificare g = gioco_del_risultato(frase != nullptr, frase ? frase : "");
        g.parole = leggi_elenco(parole);
        verifica_regole(g, segnala);
    }
    return errori == 0 ? 0 : 1;
}

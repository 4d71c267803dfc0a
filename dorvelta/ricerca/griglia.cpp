// The grid model and the reserved solution cells.
#include "dorvelta/ricerca/griglia.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/ricerca/probabilita.h"
#include "platform/casuale.h"

unsigned char griglia[LATO_GRIGLIA][LATO_GRIGLIA];
unsigned char griglia_numero[LATO_GRIGLIA][LATO_GRIGLIA];
int griglia_parole[LATO_GRIGLIA][LATO_GRIGLIA][PAROLE_PER_CASELLA];
unsigned long griglia_blocchi = 0;

const long PASSATE_PER_CONTROLLO = 100000;  // solution passes between two polls

void passi_di(int direzione, int* dx, int* dy)
{
    const bool vale = direzione >= 0 && direzione <= 7;
    *dx = vale ? passo_x[direzione] : 0;
    *dy = vale ? passo_y[direzione] : 0;
}

void avanza(int* x, int* y, int direzione)
{
    int dx, dy;
    passi_di(direzione, &dx, &dy);
    *x += dx;
    *y += dy;
}

void inizializza()
{
    griglia_blocchi++;
    memset(griglia, 0, sizeof griglia);
    memset(griglia_numero, 0, sizeof griglia_numero);
    memset(griglia_parole, 0, sizeof griglia_parole);
    for (int i = 0; i < LATO_GRIGLIA; i++) {
        griglia[i][0] = BLOCCATA;
        griglia[i][dimensione + 1] = BLOCCATA;
        griglia[0][i] = BLOCCATA;
        griglia[dimensione + 1][i] = BLOCCATA;
    }
    // The cells outside the shape are blocked as the border is: no word crosses them.
    if (forma_attiva)
        for (int x = 1; x <= dimensione; x++)
            for (int y = 1; y <= dimensione; y++)
                if (!casella_presente(x, y))
                    griglia[x][y] = BLOCCATA;
    indice_svuota_posate();
}

int blocchi_vuoti()
{
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            if (griglia[x][y] == 0)
                return 1;
    return 0;
}

int controlla_caselle_bloccate(int x, int y, int direzione, int lungo)
{
    for (int i = 0; i < lungo; i++, avanza(&x, &y, direzione))
        if (griglia[x][y] == BLOCCATA)
            return 0;
    return 1;
}

int controlla_caselle_vuote(int x, int y, int direzione, int lungo)
{
    for (int i = 0; i < lungo; i++, avanza(&x, &y, direzione))
        if (griglia[x][y] != 0)
            return 0;
    return 1;
}

void basegriglia(int x, int y, int direzione, int lungo, char* lettere, int numero,
                 unsigned char* conteggi, int scrivi)
{
    int n = static_cast<unsigned char>(lungo), dx, dy;
    passi_di(direzione, &dx, &dy);
    if (!scrivi) {
        for (int i = 0; i < n; i++, x += dx, y += dy) {
            lettere[i] = static_cast<char>(griglia[x][y]);
            conteggi[i] = griglia_numero[x][y];
        }
        return;
    }
    indice_posata(numero, x, y, direzione, lungo);
    for (int i = 0; i < n; i++, x += dx, y += dy) {
        griglia[x][y] = static_cast<unsigned char>(lettere[i]);
        if (griglia_numero[x][y] < PAROLE_PER_CASELLA)
            griglia_parole[x][y][griglia_numero[x][y]++] = numero;
    }
}

void togli_dalla_casella(int w, int x, int y)
{
    int* lista = griglia_parole[x][y];
    int conto = griglia_numero[x][y];
    for (int k = 0; k < conto; k++) {
        if (lista[k] != w)
            continue;
        // The slots past the count are always 0: moving down the listed
        // words after k and clearing the last one leaves the list as moving
        // down every slot would.
        for (int j = k; j < conto - 1; j++)
            lista[j] = lista[j + 1];
        lista[--conto] = 0;
        if (conto == 0)
            griglia[x][y] = 0;
    }
    griglia_numero[x][y] = static_cast<unsigned char>(conto);
}

static void svuota_interno()
{
    griglia_blocchi++;
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            griglia[x][y] = 0;
}

// The cells of the shape in reading order, packed x * LATO_GRIGLIA + y.
static std::vector<int> caselle_in_ordine()
{
    std::vector<int> caselle;
    for (int y = 1; y <= dimensione; y++)
        for (int x = 1; x <= dimensione; x++)
            if (casella_presente(x, y))
                caselle.push_back(x * LATO_GRIGLIA + y);
    return caselle;
}

// Blocks `soluzione` cells at least five apart, every such choice alike likely:
// picks `soluzione` of the area - 4 * (soluzione - 1) slots one by one (each
// slot with the chance still needed over the slots left), then spreads them
// four positions apart per cell before them. Positions count the cells of
// `caselle` when given (a shape's, in reading order), else the square's.
// 0 when there is no room for them.
static int estrai_direttamente(int area, const std::vector<int>* caselle = nullptr)
{
    const int slot = area - 4 * (soluzione - 1);
    if (soluzione < 1 || slot < soluzione)
        return 0;
    int poste = 0;
    for (int s = 0; poste < soluzione; s++)
        if (casuale() % (slot - s) < soluzione - poste) {
            const int p = s + 4 * poste;
            if (caselle)
                griglia[(*caselle)[p] / LATO_GRIGLIA][(*caselle)[p] % LATO_GRIGLIA] = BLOCCATA;
            else
                griglia[p % dimensione + 1][p / dimensione + 1] = BLOCCATA;
            griglia_blocchi++;
            poste++;
        }
    return 1;
}

int inserisci_soluzione(int (*interrompi)())
{
    // A shape's cells are drawn among directly, in its reading order.
    if (forma_attiva) {
        const std::vector<int> caselle = caselle_in_ordine();
        return estrai_direttamente(static_cast<int>(caselle.size()), &caselle);
    }
    const int area = dimensione * dimensione;
    // Passes that would take too long are replaced by the direct draw; the
    // others run as they always have, so a seed keeps its puzzle.
    if (passate_attese(area, soluzione) > PASSATE_ATTESE_MASSIME)
        return estrai_direttamente(area);
    const int periodo = area / soluzione;
    int p = 0, poste = 0;
    long passate = 0;
    for (;;) {
        if (p >= area) {
            svuota_interno();
            p = 0;
            poste = 0;
            if (++passate % PASSATE_PER_CONTROLLO == 0 && interrompi && interrompi())
                return 0;
        }
        if (casuale() % periodo == 0) {
            griglia[p % dimensione + 1][p / dimensione + 1] = BLOCCATA;
            griglia_blocchi++;
            poste++;
            p += 4;
        }
        if (poste == soluzione)
            return 1;
        p++;
    }
}

void azzera_griglia()
{
    griglia_blocchi++;
    memset(griglia, 0, sizeof griglia);
    memset(griglia_numero, 0, sizeof griglia_numero);
    memset(griglia_parole, 0, sizeof griglia_parole);
}

// 1 when word w's letters lie from (x, y) on in direction d, inside the square.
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

// The direction code of a unit step; -1 for none.
static int direzione_di(int dx, int dy)
{
    for (int d = 0; d < 8; d++)
        if (passo_x[d] == dx && passo_y[d] == dy)
            return d;
    return -1;
}

// Word w's path between its end cells, from the end its letters read from.
static cammino tra_gli_estremi(unsigned int w, int x0, int y0, int x1, int y1)
{
    int d = direzione_di(segno(x1 - x0), segno(y1 - y0));
    if (d >= 0 && !si_legge(w, x0, y0, d) && si_legge(w, x1, y1, (d + 4) % 8))
        return {x1, y1, (d + 4) % 8};
    return {x0, y0, d};
}

std::vector<cammino_posato> cammini_delle_parole()
{
    // Every listing of a word, column by column; sorted by word and stable,
    // the first and last listing of each are its end cells. The grid holds a
    // few hundred words: nothing here is as long as the dictionary.
    struct voce {
        unsigned int w;
        int x, y;
    };
    std::vector<voce> voci;
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            for (int k = 0; k < griglia_numero[x][y]; k++) {
                unsigned int w = static_cast<unsigned int>(griglia_parole[x][y][k]);
                if (w < numeroparole)
                    voci.push_back({w, x, y});
            }
    std::stable_sort(voci.begin(), voci.end(), [](const voce& a, const voce& b) { return a.w < b.w; });
    std::vector<cammino_posato> cammini;
    for (size_t i = 0, j; i < voci.size(); i = j) {
        for (j = i + 1; j < voci.size() && voci[j].w == voci[i].w;)
            j++;
        const voce &a = voci[i], &b = voci[j - 1];
        cammini.push_back({a.w, tra_gli_estremi(a.w, a.x, a.y, b.x, b.y)});
    }
    return cammini;
}

const cammino* cammino_di(const std::vector<cammino_posato>& cammini, unsigned int w)
{
    auto p = std::lower_bound(cammini.begin(), cammini.end(), w,
                              [](const cammino_posato& c, unsigned int v) { return c.parola < v; });
    return p != cammini.end() && p->parola == w ? &p->via : nullptr;
}

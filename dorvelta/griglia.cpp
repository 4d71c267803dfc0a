// The grid model and the reserved solution cells.
#include "dorvelta/griglia.h"
#include <cstdlib>
#include <cstring>
#include "dorvelta/dizionario.h"
#include "dorvelta/indice.h"
#include "dorvelta/opzioni.h"
#include "dorvelta/probabilita.h"
#include "dorvelta/programma.h"
#include "platform/terminale.h"

unsigned char griglia[LATO_GRIGLIA][LATO_GRIGLIA];
unsigned char griglia_numero[LATO_GRIGLIA][LATO_GRIGLIA];
int griglia_parole[LATO_GRIGLIA][LATO_GRIGLIA][PAROLE_PER_CASELLA];
const int passo_x[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int passo_y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

const long PASSATE_PER_CONTROLLO = 100000;  // solution passes between two keyboard polls
const int ESC = 27;

void avanza(int* x, int* y, int direzione)
{
    if (direzione < 0 || direzione > 7)
        return;
    *x += passo_x[direzione];
    *y += passo_y[direzione];
}

void inizializza()
{
    memset(griglia, 0, sizeof griglia);
    memset(griglia_numero, 0, sizeof griglia_numero);
    memset(griglia_parole, 0, sizeof griglia_parole);
    for (int i = 0; i < LATO_GRIGLIA; i++) {
        griglia[i][0] = BLOCCATA;
        griglia[i][dimensione + 1] = BLOCCATA;
        griglia[0][i] = BLOCCATA;
        griglia[dimensione + 1][i] = BLOCCATA;
    }
    if (parolausata)
        memset(parolausata, 0, numeroparole);
    indice_tutte_libere();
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
    int n = static_cast<unsigned char>(lungo);
    if (!scrivi) {
        for (int i = 0; i < n; i++, avanza(&x, &y, direzione)) {
            lettere[i] = static_cast<char>(griglia[x][y]);
            conteggi[i] = griglia_numero[x][y];
        }
        return;
    }
    indice_posata(numero, x, y, direzione, lungo);
    for (int i = 0; i < n; i++, avanza(&x, &y, direzione)) {
        griglia[x][y] = static_cast<unsigned char>(lettere[i]);
        if (griglia_numero[x][y] < PAROLE_PER_CASELLA)
            griglia_parole[x][y][griglia_numero[x][y]++] = numero;
    }
}

static void svuota_interno()
{
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            griglia[x][y] = 0;
}

// Reads one waiting key, if any; 1 when it is Escape.
static int escape_premuto()
{
    return kbhit() && getch() == ESC;
}

// Blocks `soluzione` cells at least five apart, every such choice alike likely:
// picks `soluzione` of the area - 4 * (soluzione - 1) slots one by one (each
// slot with the chance still needed over the slots left), then spreads them
// four positions apart per cell before them. 0 when the square cannot hold them.
static int estrai_direttamente(int area)
{
    const int slot = area - 4 * (soluzione - 1);
    if (soluzione < 1 || slot < soluzione)
        return 0;
    int poste = 0;
    for (int s = 0; poste < soluzione; s++)
        if (rand() % (slot - s) < soluzione - poste) {
            const int p = s + 4 * poste;
            griglia[p % dimensione + 1][p / dimensione + 1] = BLOCCATA;
            poste++;
        }
    return 1;
}

int inserisci_soluzione()
{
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
            if (++passate % PASSATE_PER_CONTROLLO == 0 && (escape_premuto() || tempo_scaduto()))
                return 0;
        }
        if (rand() % periodo == 0) {
            griglia[p % dimensione + 1][p / dimensione + 1] = BLOCCATA;
            poste++;
            p += 4;
        }
        if (poste == soluzione)
            return 1;
        p++;
    }
}

// Positioned text output over interrupt 10h.
#include "textout/textout.h"
#include <cstdio>
#include "platform/pc.h"

const char SEGNAPOSTO = 0x7F;

void cursore(int riga, int colonna)
{
    regs.h.ah = 0x02;
    regs.h.bh = 0;
    regs.h.dh = static_cast<uint8_t>(riga);
    regs.h.dl = static_cast<uint8_t>(colonna);
    int86(0x10, &regs, &regs);
}

void stampa(char carattere, int riga, int colonna, int attributo)
{
    cursore(riga, colonna);
    regs.h.ah = 0x09;
    regs.h.al = static_cast<uint8_t>(carattere);
    regs.h.bh = 0;
    regs.h.bl = static_cast<uint8_t>(attributo);
    regs.x.cx = 1;
    int86(0x10, &regs, &regs);
}

int peg_lunghezza(const char* s)
{
    int n = 0;
    while (s[n] != '\n')
        n++;
    return n;
}

void locpr(int colonna, int riga, const char* s, int attributo)
{
    int n = peg_lunghezza(s);
    for (int i = 0; i < n; i++)
        stampa(s[i], riga, colonna + i, attributo);
}

// Writes v in decimal from column `colonna`; returns the number of columns used.
// Leading zeros are dropped and a negative value gets its minus sign.
static int scrivi_numero(int colonna, int riga, int v, int attributo)
{
    char cifre[16];
    int n = snprintf(cifre, sizeof cifre, "%d", v);
    for (int i = 0; i < n; i++)
        stampa(cifre[i], riga, colonna + i, attributo);
    return n;
}

void locprnum(int colonna, int riga, const char* modello, int attributo, const int* valori)
{
    int n = peg_lunghezza(modello);
    int c = 0, k = 0;
    for (int j = 0; j < n; j++) {
        if (modello[j] != SEGNAPOSTO)
            stampa(modello[j], riga, colonna + c++, attributo);
        else
            c += scrivi_numero(colonna + c, riga, valori[k++], attributo);
    }
}

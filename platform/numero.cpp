// Decimal integer answers read byte by byte, saturating at the limits of int.
#include "platform/numero.h"
#include <cctype>
#include <climits>

static int salta_spazi(FILE* f)
{
    int c;
    while ((c = getc(f)) != EOF && isspace(c)) {
    }
    return c;
}

int leggi_numero(FILE* f, int* valore)
{
    int c = salta_spazi(f);
    if (c == EOF)
        return EOF;
    bool negativo = c == '-';
    if (c == '-' || c == '+')
        c = getc(f);
    if (c == EOF || !isdigit(c)) {
        if (c != EOF)
            ungetc(c, f);
        return 0;
    }
    // Accumulated as a negative number, whose range reaches INT_MIN.
    int n = 0;
    bool fuori = false;
    for (; c != EOF && isdigit(c); c = getc(f)) {
        int cifra = c - '0';
        if (n < (INT_MIN + cifra) / 10)
            fuori = true;
        else
            n = n * 10 - cifra;
    }
    if (c != EOF)
        ungetc(c, f);
    if (fuori)
        *valore = negativo ? INT_MIN : INT_MAX;
    else if (negativo)
        *valore = n;
    else
        *valore = n == INT_MIN ? INT_MAX : -n;
    return 1;
}

// The bitmap font: loader for the font file named in "pefont.dat" and the text renderer.
#include "toolkit/carattere.h"
#include <cstdio>
#include <cstring>
#include "platform/file_sicuri.h"
#include "toolkit/grafica.h"

uint8_t carattere[BANCHI_CARATTERE][GLIFI_BANCO][BYTE_GLIFO];

const int LUNGHEZZA_NOME = 12;
const int CAPO = 0x0A;

static char nome_font[LUNGHEZZA_NOME + 1];
// The font is read into this copy and committed only once the whole file is good.
static uint8_t prova[BANCHI_CARATTERE][GLIFI_BANCO][BYTE_GLIFO];

// Reads the first line of "pefont.dat" into nome_font; false when there is no name.
static bool leggi_nome()
{
    FILE* f = apri_flusso_lettura("pefont.dat");
    if (!f)
        return false;
    int n = 0;
    char c;
    // A byte outside 32..127, the end of the file or a failed read ends the name.
    while (n < LUNGHEZZA_NOME && std::fscanf(f, "%c", &c) == 1) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u > 127)
            break;
        nome_font[n++] = c;
    }
    std::fclose(f);
    std::memset(nome_font + n, 0, sizeof nome_font - n);
    return n > 0;
}

// One glyph entry into its record; false at the end of the file or on a width from 6 to 127.
static bool leggi_glifo(FILE* f, uint8_t* record)
{
    int w = std::fgetc(f);
    if (w == EOF)
        return false;
    int larghezza = static_cast<int8_t>(w);
    if (larghezza > COLONNE_GLIFO)
        return false;
    record[0] = static_cast<uint8_t>(w);
    for (int i = 0; i < RIGHE_GLIFO * larghezza; i++) {
        int p = std::fgetc(f);
        if (p == EOF)
            return false;
        record[1 + i] = static_cast<uint8_t>(p);
    }
    return true;
}

int carica_carattere()
{
    if (!leggi_nome())
        return 0;
    FILE* f = apri_flusso_lettura(nome_font);
    if (!f)
        return 0;
    std::memcpy(prova, carattere, sizeof prova);
    bool ok = true;
    for (int b = 0; b < BANCHI_CARATTERE && ok; b++)
        for (int g = 0; g < GLIFI_BANCO && ok; g++)
            ok = leggi_glifo(f, prova[b][g]);
    std::fclose(f);
    if (!ok)
        return 0;
    std::memcpy(carattere, prova, sizeof carattere);
    return 1;
}

// Bank and glyph of a byte; every byte without a glyph of its own gets the space.
static void trova_glifo(uint8_t c, int* banco, int* glifo)
{
    static const uint8_t accentate[BANCHI_CARATTERE][2] = {{133, 138}, {130, 141}, {149, 151}};
    *banco = 0;
    *glifo = 0;
    if (c >= 32 && c <= 127) {
        *banco = (c - 32) / 32;
        *glifo = (c - 32) % 32;
        return;
    }
    for (int b = 0; b < BANCHI_CARATTERE; b++)
        for (int k = 0; k < 2; k++)
            if (accentate[b][k] == c) {
                *banco = b;
                *glifo = 32 + k;
            }
}

// Comma and semicolon, and g, j, p, q and y, hang two rows lower.
static bool discendente(int banco, int glifo)
{
    if (banco == 0)
        return glifo == 12 || glifo == 27;
    if (banco == 2)
        return glifo == 7 || glifo == 10 || glifo == 16 || glifo == 17 || glifo == 25;
    return false;
}

static void disegna_glifo(int x, int y, const uint8_t* record, int larghezza, uint8_t colore)
{
    for (int k = 0; k < larghezza; k++)
        for (int r = 0; r < RIGHE_GLIFO; r++)
            punto(x + k, y + r, static_cast<uint8_t>(colore * record[1 + RIGHE_GLIFO * k + r]));
}

void locc(int x, int y, const char* testo, int colore)
{
    int penna = x;
    for (const char* s = testo; *s != CAPO; s++) {
        int banco, glifo;
        trova_glifo(static_cast<uint8_t>(*s), &banco, &glifo);
        const uint8_t* record = carattere[banco][glifo];
        int larghezza = static_cast<int8_t>(record[0]);
        int calo = discendente(banco, glifo) ? 2 : 0;
        // The loader never stores a width above 5, but the record has room for no more.
        int colonne = larghezza < COLONNE_GLIFO ? larghezza : COLONNE_GLIFO;
        disegna_glifo(penna, y + calo, record, colonne, static_cast<uint8_t>(colore));
        penna += larghezza + 1;
    }
}

void azzera_carattere()
{
    memset(carattere, 0, sizeof carattere);
    memset(nome_font, 0, sizeof nome_font);
}

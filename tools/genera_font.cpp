// Builds the binary font file and its "pefont.dat" from the glyph drawings in pefont.txt.
// Usage: genera_font pefont.txt <font file> <pefont.dat>; "pefont.dat" names the font file
// by its base name, so both belong in the same directory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

const int GLIFI = 102;
const int RIGHE = 6;
const int LARGHEZZA_MASSIMA = 5;
const int NOME_MASSIMO = 12;

static std::vector<std::string> righe_glifo[GLIFI];  // the six drawn rows of each glyph, in store order
static bool definito[GLIFI];

// Store position of a byte: bank-major, 34 glyphs a bank, the two accented letters of
// each bank last; -1 for a byte without a glyph.
static int posizione(int codice)
{
    static const int accentate[3][2] = {{133, 138}, {130, 141}, {149, 151}};
    if (codice >= 32 && codice <= 127)
        return (codice - 32) / 32 * 34 + (codice - 32) % 32;
    for (int b = 0; b < 3; b++)
        for (int k = 0; k < 2; k++)
            if (accentate[b][k] == codice)
                return b * 34 + 32 + k;
    return -1;
}

static bool errore(int riga, const std::string& testo)
{
    std::cerr << "pefont.txt:" << riga << ": " << testo << "\n";
    return false;
}

static bool riga_valida(const std::string& r)
{
    if (r.empty() || r.size() > static_cast<size_t>(LARGHEZZA_MASSIMA))
        return false;
    return r.find_first_not_of("#.") == std::string::npos;
}

static bool leggi_sorgente(const char* percorso)
{
    std::ifstream in(percorso);
    if (!in)
        return errore(0, "cannot open");
    std::string riga;
    int numero = 0, corrente = -1;
    while (std::getline(in, riga)) {
        numero++;
        if (riga.empty() || riga[0] == ';')
            continue;
        if (riga.rfind("== ", 0) == 0) {
            corrente = posizione(std::atoi(riga.c_str() + 3));
            if (corrente < 0 || definito[corrente])
                return errore(numero, "unknown or repeated character");
            definito[corrente] = true;
            continue;
        }
        if (corrente < 0 || righe_glifo[corrente].size() == RIGHE)
            return errore(numero, "pixel row outside a glyph");
        if (!riga_valida(riga) || (!righe_glifo[corrente].empty() && riga.size() != righe_glifo[corrente][0].size()))
            return errore(numero, "a row is 1 to 5 of '#' and '.', as wide as the glyph's first");
        righe_glifo[corrente].push_back(riga);
    }
    for (int i = 0; i < GLIFI; i++)
        if (righe_glifo[i].size() != RIGHE)
            return errore(numero, "glyph " + std::to_string(i) + " is missing or has not six rows");
    return true;
}

// Width byte, then each column's six rows from the top, column by column.
static std::string font_binario()
{
    std::string dati;
    for (int i = 0; i < GLIFI; i++) {
        size_t larghezza = righe_glifo[i][0].size();
        dati += static_cast<char>(larghezza);
        for (size_t k = 0; k < larghezza; k++)
            for (int r = 0; r < RIGHE; r++)
                dati += static_cast<char>(righe_glifo[i][r][k] == '#' ? 1 : 0);
    }
    return dati;
}

static bool scrivi(const char* percorso, const std::string& dati, const char* modo)
{
    FILE* f = std::fopen(percorso, modo);
    if (!f)
        return false;
    bool ok = std::fwrite(dati.data(), 1, dati.size(), f) == dati.size();
    return std::fclose(f) == 0 && ok;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: genera_font pefont.txt <font file> <pefont.dat>\n";
        return 2;
    }
    if (!leggi_sorgente(argv[1]))
        return 1;
    const char* barra = std::strrchr(argv[2], '/');
    std::string nome = barra ? barra + 1 : argv[2];
    if (nome.empty() || nome.size() > static_cast<size_t>(NOME_MASSIMO)) {
        std::cerr << "the font file's name must be 1 to 12 characters\n";
        return 1;
    }
    if (!scrivi(argv[2], font_binario(), "wb") || !scrivi(argv[3], nome + "\n", "w")) {
        std::cerr << "cannot write the font files\n";
        return 1;
    }
    return 0;
}

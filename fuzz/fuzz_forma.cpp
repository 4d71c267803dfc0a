// Fuzz target: a shape file's bytes, read as a text drawing or, with a PNG's
// signature, as a PNG, then brought to a grid and checked as --forma does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/riga/forme.h"

// A mask read is trimmed, whole and bounded; 0 when it is not.
static bool ben_fatta(const maschera& m)
{
    if (m.larghezza < 1 || m.altezza < 1 || static_cast<long>(m.larghezza) * m.altezza > 4096L * 4096 ||
        m.celle.size() != static_cast<size_t>(m.larghezza) * static_cast<size_t>(m.altezza))
        return false;
    bool prima_riga = false, ultima_riga = false, prima_colonna = false, ultima_colonna = false;
    for (int k = 0; k < m.larghezza; k++)
        prima_riga |= in_maschera(m, 0, k), ultima_riga |= in_maschera(m, m.altezza - 1, k);
    for (int r = 0; r < m.altezza; r++)
        prima_colonna |= in_maschera(m, r, 0), ultima_colonna |= in_maschera(m, r, m.larghezza - 1);
    return prima_riga && ultima_riga && prima_colonna && ultima_colonna;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    const std::string testo(reinterpret_cast<const char*>(dati), n);
    maschera m;
    std::string errore;
    const bool png = testo.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    const int letta = png ? maschera_da_png(testo, &m, &errore) : maschera_da_testo(testo, &m, &errore);
    if (letta != (errore.empty() ? 1 : 0) || (letta && !ben_fatta(m)))
        abort();
    if (!letta)
        return 0;
    // Brought to a grid of 5 to 30 a side, chosen by the input's length, as the run would.
    const int larga = 5 + static_cast<int>(n % 26), alta = 5 + static_cast<int>(n / 26 % 26);
    maschera s = scala_maschera(m, larga, alta);
    if (s.larghezza != larga || s.altezza != alta || s.celle.size() != static_cast<size_t>(larga * alta))
        abort();
    perche_forma_inadatta(s, 4, 0xFF);
    return 0;
}

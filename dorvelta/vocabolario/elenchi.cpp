// Word lists read whole, in the encoding their bytes show (or the one given).
#include "dorvelta/vocabolario/elenchi.h"
#include <algorithm>
#include "dorvelta/vocabolario/apertura.h"
#include "dorvelta/vocabolario/codifiche.h"
#include "platform/terminale.h"

// Turns a word list on disk into entries, each with a state. leggi_elenco takes the whole file
// through leggi_tutto, lets codifica_elenco settle the encoding from all its bytes, then cuts the
// text at line feeds, trims each line by spazio and hands what remains to voce, which gives grid
// letters or the reason there are none. elenco_apribile tries the opening alone.
static int leggi_tutto(const char* nome, std::string* testo)
{
    int motivo;
    FILE* f = apri_regolare(nome, &motivo);
    if (!f) {
        scrivi_apertura_fallita(nome, motivo);
        return 0;
    }
    char blocco[1 << 14];
    size_t letti;
    while ((letti = fread(blocco, 1, sizeof blocco, f)) > 0)
        testo->append(blocco, letti);
    // fread gives 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose ends the stream.
    int errore = ferror(f);
    fclose(f);
    if (errore)
        scrivi_console("\nNon riesco a leggere il file \"%s\".\n", nome);
    return !errore;
}

int elenco_apribile(const char* nome)
{
    int motivo;
    FILE* f = apri_regolare(nome, &motivo);
    if (!f) {
        scrivi_apertura_fallita(nome, motivo);
        return 0;
    }
    fclose(f);
    return 1;
}

static bool spazio(long u)
{
    return u == ' ' || u == '\t' || u == '\r' || u == 0xA0 || u == 0xFEFF;
}

// U+0000 to U+001F, U+007F to U+009F: no letter, and nothing a page may show.
static bool controllo(long u)
{
    return (u >= 0 && u < 0x20) || (u >= 0x7F && u < 0xA0);
}

static voce_elenco voce(const std::vector<long>& caratteri)
{
    voce_elenco v = {"", testo_console(caratteri), VOCE_BUONA};
    // Checked over the whole line first, so a control character outranks other faults; a tab
    // between two words counts as one.
    if (std::any_of(caratteri.begin(), caratteri.end(), controllo)) {
        v.stato = VOCE_CONTROLLO;
        return v;
    }
    for (long u : caratteri) {
        int b = u > 0x40 ? byte_griglia(static_cast<uint32_t>(u)) : -1;
        if (u < 0 || b == CARATTERE_ASSENTE) {
            v.stato = VOCE_ASSENTE;
        } else if (b < 0) {
            // Outranks VOCE_ASSENTE and ends the scan, while a missing letter lets it go on in
            // case a non-letter follows.
            v.stato = VOCE_NON_LETTERA;
            break;
        }
        if (v.stato == VOCE_BUONA)
            v.lettere += static_cast<char>(b);
    }
    if (v.stato != VOCE_BUONA)
        v.lettere.clear();
    return v;
}

int leggi_elenco(const char* nome, std::vector<voce_elenco>* voci, int* codifica)
{
    std::string testo;
    if (!leggi_tutto(nome, &testo))
        return 0;
    const unsigned char* byte = reinterpret_cast<const unsigned char*>(testo.data());
    *codifica = codifica_elenco(byte, testo.size());
    voci->clear();
    for (size_t da = 0; da < testo.size();) {
        size_t a = testo.find('\n', da);
        if (a == std::string::npos)
            a = testo.size();
        std::vector<long> c = caratteri_riga(byte + da, a - da, *codifica);
        size_t inizio = 0, fine = c.size();
        while (inizio < fine && spazio(c[inizio]))
            inizio++;
        while (fine > inizio && spazio(c[fine - 1]))
            fine--;
        if (fine > inizio)
            voci->push_back(voce(std::vector<long>(c.begin() + inizio, c.begin() + fine)));
        // With "ab\ncd" da goes 0, 3, 6, and 6 is past the size 5, which ends the loop.
        da = a + 1;
    }
    return 1;
}

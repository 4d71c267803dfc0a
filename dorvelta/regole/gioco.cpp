// The finished puzzle as a solver sees it, taken from the grid and the word table.
#include "dorvelta/regole/gioco.h"
#include <algorithm>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/regole/frase.h"
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/vocabolario/lettere.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/vocabolario/livelli.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/regole/rifinitura.h"
#include "dorvelta/vocabolario/utf8.h"

// Copies a finished search into one self-contained puzzle record, converting grid bytes and
// dictionary words to UTF-8 text. componi_gioco resets the record and fills in its sizes and
// options, then takes the cells, then the words with their positions. The copy must be made while
// the grid, the word table and the dictionary letters are still loaded; the strings it holds
// outlive them.
contenuto_gioco gioco;

// Base letters of U+00C0..U+00DF, for the alphabetical order.
static const char* const base_latina[32] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "TH", "SS"};

std::string lettera_stampata(unsigned char c)
{
    std::string s;
    accoda_utf8(&s, lettera_griglia(c));
    return s;
}

// The letter's base: A for À, SS for ß; the upper-case letter itself otherwise.
static std::string base(uint32_t u)
{
    // The table reaches ß at U+00DF, whose key is SS, so a key can be longer than its word.
    if (u >= 0xC0 && u <= 0xDF)
        return base_latina[u - 0xC0];
    if (u == 0x178)
        return "Y";
    std::string s;
    accoda_utf8(&s, u);
    return s;
}

// Theme words first, then by base letters, accented after plain (by code point).
static bool prima(const parola_gioco& a, const parola_gioco& b)
{
    if (a.tema != b.tema)
        return a.tema;
    // PERO and PERÒ share the key PERO, so the tie falls to the UTF-8 bytes, where Ò sorts after
    // every ASCII letter.
    if (a.chiave != b.chiave)
        return a.chiave < b.chiave;
    return a.parola < b.parola;
}

static void prendi_parole()
{
    const std::vector<cammino_posato> cammini = cammini_delle_parole();
    for (unsigned int w = prossima_usata(0); w < numeroparole; w = prossima_usata(w + 1)) {
        // An empty `elencata` means no selection was made, and then every used word is listed.
        if (!elencata.empty() && !elencata[w])
            continue;
        parola_gioco p = {"", "", -1, -1, -1, lunghezza[w], parola_tema && parola_tema[w]};
        for (int i = 0; i < lunghezza[w]; i++) {
            uint32_t u = lettera_griglia(static_cast<unsigned char>(lettere_di(w)[i]));
            accoda_utf8(&p.parola, u);
            p.chiave += base(u);
        }
        const cammino* c = cammino_di(cammini, w);
        // Without a usable path the word is still listed, with its position left at -1. Grid
        // coordinates start at 1, so x=3, y=1 becomes column 2, row 0.
        if (c && c->direzione >= 0) {
            p.colonna = c->x - 1;
            p.riga = c->y - 1;
            p.direzione = c->direzione;
        }
        gioco.parole.push_back(p);
    }
    std::stable_sort(gioco.parole.begin(), gioco.parole.end(), prima);
}

// The letters as the solver sees them, the phrase's in the solution cells;
// nothing outside the shape.
static void prendi_griglia()
{
    size_t p = 0;
    gioco.griglia.assign(static_cast<size_t>(gioco.altezza), std::vector<std::string>(static_cast<size_t>(gioco.larghezza)));
    if (forma_attiva)
        gioco.assente.assign(static_cast<size_t>(gioco.altezza), std::vector<char>(static_cast<size_t>(gioco.larghezza)));
    // Rows go outermost because solution cells and phrase letters are both taken in reading order.
    for (int y = 1; y <= gioco.altezza; y++)
        for (int x = 1; x <= gioco.larghezza; x++) {
            std::string& s = gioco.griglia[y - 1][x - 1];
            uint32_t u = 0;
            // Skipped before the phrase is read, so a cell outside the shape uses up no letter and
            // is no solution cell.
            if (forma_attiva && !casella_presente(x, y)) {
                gioco.assente[y - 1][x - 1] = 1;
                continue;
            }
            if (griglia[x][y] != BLOCCATA) {
                u = lettera_griglia(griglia[x][y]);
            } else {
                gioco.soluzione.push_back({y - 1, x - 1});
                // Decoding advances `p` to the next letter; once the phrase runs out, or with
                // none, the cell stays "".
                long l = p < frase.size() ? decodifica_utf8(frase, &p) : -1;
                u = l >= 0 ? maiuscola(static_cast<uint32_t>(l)) : 0;
            }
            if (u)
                accoda_utf8(&s, senza_accenti ? lettera_piana(u) : u);
        }
}

bool fuori_forma(const contenuto_gioco& g, int riga, int colonna)
{
    // A plain square has no `assente` table, so the emptiness test must come before the indexing.
    return !g.assente.empty() && g.assente[static_cast<size_t>(riga)][static_cast<size_t>(colonna)];
}

void componi_gioco()
{
    // Starting from a fresh record matters because cells and words are appended, and the sizes
    // must be set before prendi_griglia allocates by them.
    gioco = contenuto_gioco();
    gioco.lato = dimensione;
    gioco.larghezza = colonne_gioco(dimensione);
    gioco.altezza = righe_gioco(dimensione);
    gioco.forma = forma_attiva ? forma.nome : "";
    gioco.seme = seme;
    gioco.titolo = titolo;
    gioco.frase = frase_scritta;
    gioco.versi = descrizione_direzioni(direzioni_permesse);
    gioco.vocabolario = nome_livello(livello_usato);
    prendi_griglia();
    prendi_parole();
}

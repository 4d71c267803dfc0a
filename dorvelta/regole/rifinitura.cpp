// A full square made ready for the solver: the list of words to find and the mending it needs.
#include "dorvelta/regole/rifinitura.h"
#include <algorithm>
#include <cstdlib>
#include <utility>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/vocabolario/lettere.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/regole/frase.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/regole/vincoli.h"
#include "platform/casuale.h"

std::vector<unsigned char> elencata;

const int GIRI_DI_RIPARAZIONE = 30;  // mending rounds before the attempt starts over
const int PASSATE_DI_RIEMPIMENTO = 10;  // sweeps over the emptied cells in one round

int gioco_chiesto()
{
    return !frase.empty() || file_pdf || file_svg || file_png || file_json || file_html;
}

uint32_t come_letta(uint32_t u)
{
    return senza_accenti ? lettera_piana(u) : u;
}

std::vector<uint32_t> lettere_lette(unsigned int w)
{
    std::vector<uint32_t> l;
    l.reserve(static_cast<size_t>(std::max<int>(0, lunghezza[w])));
    for (int i = 0; i < lunghezza[w]; i++)
        l.push_back(come_letta(lettera_griglia(static_cast<unsigned char>(lettere_di(w)[i]))));
    return l;
}

quadro quadro_del_solutore()
{
    quadro q = {dimensione, std::vector<uint32_t>(), std::vector<char>()};
    std::vector<uint32_t> lettere_frase = lettere_del_testo(frase);
    size_t p = 0;
    for (int y = 1; y <= dimensione; y++)
        for (int x = 1; x <= dimensione; x++) {
            // A cell outside the shape shows nothing and needs no word, as a reserved one.
            if (forma_attiva && !casella_presente(x, y)) {
                q.celle.push_back(0);
                q.riservate.push_back(1);
                continue;
            }
            bool riservata = griglia[x][y] == BLOCCATA;
            uint32_t u = 0;
            if (!riservata && griglia[x][y] != 0)
                u = come_letta(lettera_griglia(griglia[x][y]));
            else if (riservata && p < lettere_frase.size())
                u = come_letta(lettere_frase[p++]);
            q.celle.push_back(u);
            q.riservate.push_back(riservata);
        }
    return q;
}

std::vector<parola_posata> parole_posate(std::vector<int>* numeri)
{
    const std::vector<cammino_posato> cammini = cammini_delle_parole();
    std::vector<parola_posata> posate;
    numeri->clear();
    for (unsigned int w = prossima_usata(0); w < numeroparole; w = prossima_usata(w + 1)) {
        const cammino* c = cammino_di(cammini, w);
        if (!c || c->direzione < 0)
            continue;
        parola_posata p;
        p.lettere = lettere_lette(w);
        p.posto = {c->x - 1, c->y - 1, c->direzione};
        posate.push_back(p);
        numeri->push_back(static_cast<int>(w));
    }
    return posate;
}

struct tratto {
    int x, y, direzione, lungo;
};

// Every path of 4 letters or more through the empty cell (x, y) that crosses no blocked cell, in random order.
static std::vector<tratto> tratti_per(int x, int y)
{
    std::vector<tratto> tratti;
    // The lengths and directions the setter allowed, as the search keeps to.
    const int minimo = vincoli_dati ? lunghezza_minima : LUNGHEZZA_MINIMA;
    const int massimo = vincoli_dati ? massima_per_lato(dimensione) : dimensione;
    for (int d = 0; d < 8; d++) {
        // The free cells before (x, y) and after it on this line, up to a
        // blocked one (the border is): a path of n cells that starts k back
        // crosses none exactly when k <= prima and n - 1 - k <= dopo.
        int prima = 0, dopo = 0;
        while (griglia[x - passo_x[d] * (prima + 1)][y - passo_y[d] * (prima + 1)] != BLOCCATA)
            prima++;
        while (griglia[x + passo_x[d] * (dopo + 1)][y + passo_y[d] * (dopo + 1)] != BLOCCATA)
            dopo++;
        for (int n = minimo; n <= static_cast<int>(maxlung) && n <= massimo && (direzioni_permesse >> d & 1); n++)
            for (int k = std::max(0, n - 1 - dopo); k < n && k <= prima; k++)
                tratti.push_back({x - passo_x[d] * k, y - passo_y[d] * k, d, n});
    }
    for (size_t i = tratti.size(); i > 1; i--)
        std::swap(tratti[i - 1], tratti[static_cast<size_t>(casuale()) % i]);
    return tratti;
}

// Covers the empty cell (x, y) with a word through it, at the lowest level
// that has one: level 0 disturbs no other word.
static int copri_vuota(int x, int y)
{
    std::vector<tratto> tratti = tratti_per(x, y);
    for (int livello = 0; livello <= LIVELLO_MASSIMO; livello++)
        for (const tratto& t : tratti)
            if (scrivi_parola_dorvelta(t.x, t.y, t.direzione, static_cast<unsigned char>(t.lungo), livello))
                return 1;
    return 0;
}

// Covers every empty cell; 0 when some cell takes no word or the words
// overwritten on the way keep leaving new ones.
static int riempi_vuote()
{
    for (int passata = 0; passata < PASSATE_DI_RIEMPIMENTO; passata++) {
        bool vuote = false;
        for (int y = 1; y <= dimensione; y++)
            for (int x = 1; x <= dimensione; x++)
                if (griglia[x][y] == 0) {
                    vuote = true;
                    if (!copri_vuota(x, y))
                        return 0;
                }
        if (!vuote)
            return 1;
    }
    return !blocchi_vuoti();
}

// One look at the list over the words laid: 1 with `elencata` set when it
// holds; 0 otherwise, with *scelta and *numeri as found, and *perso when a
// theme word is not listed (it stays where it was laid, so the attempt must
// start over).
static int elenco_pronto(scelta_elenco* scelta, std::vector<int>* numeri, bool* perso)
{
    std::vector<parola_posata> posate = parole_posate(numeri);
    int pronta = scegli_elenco(quadro_del_solutore(), posate, scelta);
    *perso = false;
    for (size_t i = 0; i < numeri->size(); i++)
        if (parola_tema && parola_tema[(*numeri)[i]] && !scelta->elencata[i])
            *perso = true;
    if (!pronta || *perso)
        return 0;
    elencata.assign(numeroparole, 0);
    for (size_t i = 0; i < numeri->size(); i++)
        elencata[(*numeri)[i]] = scelta->elencata[i];
    return 1;
}

// Mends until the list holds; 1 when it does.
static int ripara(std::vector<int>* trattenute)
{
    for (int giro = 0; giro < GIRI_DI_RIPARAZIONE; giro++) {
        std::vector<int> numeri;
        scelta_elenco scelta;
        bool perso;
        if (elenco_pronto(&scelta, &numeri, &perso))
            return 1;
        if (perso || scelta.da_rifare.empty())
            return 0;
        for (int i : scelta.da_rifare) {
            togli_parola(numeri[i]);
            // Laid again where it was, it would read twice again: flagged
            // as used, the search passes it by until the mending is over.
            segna_usata(static_cast<unsigned int>(numeri[i]));
            trattenute->push_back(numeri[i]);
        }
        if (!riempi_vuote())
            return 0;
    }
    return 0;
}

int elenca_senza_riparare()
{
    elencata.clear();
    if (!gioco_chiesto())
        return 1;
    std::vector<int> numeri;
    scelta_elenco scelta;
    bool perso;
    return elenco_pronto(&scelta, &numeri, &perso);
}

int rifinisci()
{
    elencata.clear();
    if (!gioco_chiesto())
        return 1;
    std::vector<int> trattenute;
    int esito = ripara(&trattenute);
    for (int w : trattenute)
        segna_libera(static_cast<unsigned int>(w));
    return esito;
}

void azzera_rifinitura()
{
    elencata.clear();
}

// The setter's choices of words, put to the word table before the search.
#include "dorvelta/vocabolario/scelte.h"
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/vocabolario/elenchi.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/regole/vincoli.h"
#include "platform/terminale.h"

static std::vector<voce_elenco> tema_letto;  // the theme file's words, as read
static std::vector<voce_elenco> preferite_lette;  // the preferred words' file, as read

// A word's letters with case set aside, for comparing words.
static std::string chiave(const char* lettere, int n)
{
    std::string k(lettere, static_cast<size_t>(n));
    for (char& c : k)
        c = static_cast<char>(nel_caso(static_cast<unsigned char>(c), 0));
    return k;
}

// Makes unplaceable every dictionary word whose letters are among `chiavi`; returns how many.
static int escludi_uguali(const std::unordered_set<std::string>& chiavi, unsigned int fino_a)
{
    int tolte = 0;
    for (unsigned int w = 0; w < fino_a; w++)
        if (lunghezza[w] > 0 && chiavi.count(chiave(lettere_di(w), lunghezza[w]))) {
            escludi_parola(w);
            tolte++;
        }
    return tolte;
}

static void scrivi_codifica(const char* che, int codifica, bool sempre)
{
    // A single-byte dictionary guessed as code page 437 is read as it always was, silently;
    // so is a Latin-1 one on a plain command line, whose console stays what it always was.
    if (codifica == CODIFICA_UTF8 || (codifica == CODIFICA_LATIN1 && (sempre || opzioni_date > 0)) ||
        (sempre && codifica != CODIFICA_ASCII))
        scrivi_console("\n%s è letto come %s.\n", che, nome_codifica(codifica));
}

static int leggi(const char* nome, std::vector<voce_elenco>* voci)
{
    int codifica;
    if (!leggi_elenco(nome, voci, &codifica))
        return 0;
    scrivi_codifica(("Il file \"" + std::string(nome) + "\"").c_str(), codifica, true);
    long controlli = std::count_if(voci->begin(), voci->end(),
                                   [](const voce_elenco& v) { return v.stato == VOCE_CONTROLLO; });
    if (controlli > 0)
        scrivi_console("\nRighe del file \"%s\" con caratteri di controllo, lasciate fuori: %ld.\n",
                       nome, controlli);
    return 1;
}

static int leggi_esclusioni()
{
    std::vector<voce_elenco> voci;
    if (!file_escludi)
        return 1;
    if (!leggi(file_escludi, &voci))
        return 0;
    std::unordered_set<std::string> chiavi;
    for (const voce_elenco& v : voci)
        if (v.stato == VOCE_BUONA)
            chiavi.insert(chiave(v.lettere.data(), static_cast<int>(v.lettere.size())));
    int tolte = escludi_uguali(chiavi, numeroparole);
    scrivi_console("\nParole del dizionario escluse: %d.\n", tolte);
    return 1;
}

static void lasciata_fuori(const char* di, const std::string& mostrata, const char* perche)
{
    scrivi_console("\nParola %s lasciata fuori: \"%s\" (%s).\n", di, mostrata.c_str(), perche);
}

// Reads a word list of the setter's into *lette, naming the words it cannot
// take (`di` says whose: "del tema", "preferita"). 0 when the file cannot be read.
static int leggi_parole(const char* nome, const char* di, std::vector<voce_elenco>* lette)
{
    lette->clear();
    if (!nome)
        return 1;
    std::vector<voce_elenco> voci;
    if (!leggi(nome, &voci))
        return 0;
    for (const voce_elenco& v : voci) {
        if (v.stato == VOCE_NON_LETTERA)
            lasciata_fuori(di, v.mostrata, "ha caratteri che non sono lettere");
        else if (v.stato == VOCE_ASSENTE)
            lasciata_fuori(di, v.mostrata, "ha una lettera che la griglia non ha");
        else if (v.stato == VOCE_CONTROLLO)
            lasciata_fuori(di, v.mostrata, "ha caratteri di controllo");
        else
            lette->push_back(v);
    }
    return 1;
}

int prepara_scelte()
{
    scrivi_codifica("Il dizionario", codifica_dizionario, codifica_forzata >= 0);
    return leggi_esclusioni() && leggi_parole(file_tema, "del tema", &tema_letto) &&
           leggi_parole(file_preferite, "preferita", &preferite_lette);
}

// 1 when the dictionary's letters are mostly capitals.
static int dizionario_maiuscolo()
{
    long grandi = 0, piccole = 0;
    for (unsigned int w = 0; w < numeroparole; w++)
        for (int i = 0; i < lunghezza[w]; i++) {
            char c = lettere_di(w)[i];
            grandi += c >= 'A' && c <= 'Z';
            piccole += c >= 'a' && c <= 'z';
        }
    return grandi > piccole;
}

// 1 when the letters `a` read inside the other letters `b`, forwards or
// backwards ("rosa" in "rosario", and in "asor").
static bool si_legge_dentro(const std::string& a, const std::string& b)
{
    std::string inversa(a.rbegin(), a.rend());
    return a != b && b.size() >= a.size() &&
           (b.find(a) != std::string::npos || b.find(inversa) != std::string::npos);
}

// The words of `lette` that fit the side, in the dictionary's case, each once,
// none read inside another kept before it (nor holding one): of such a pair
// the one listed first stays and the other is named as left out. `gia` holds
// the keys of words kept already (the theme's, for the preferred words) and
// gets those kept here.
static std::vector<std::string> per_lato(const std::vector<voce_elenco>& lette, const char* di,
                                         std::vector<std::pair<std::string, std::string>>* gia)
{
    std::vector<std::string> parole;
    const int maiuscole = dizionario_maiuscolo();
    for (const voce_elenco& v : lette) {
        std::string k = chiave(v.lettere.data(), static_cast<int>(v.lettere.size()));
        if (static_cast<int>(v.lettere.size()) > dimensione) {
            std::string perche = "è più lunga del lato, " + std::to_string(dimensione);
            lasciata_fuori(di, v.mostrata, perche.c_str());
            continue;
        }
        bool doppia = false, fuori = false;
        for (const auto& tenuta : *gia) {
            doppia = doppia || tenuta.first == k;
            if (!fuori && si_legge_dentro(k, tenuta.first)) {
                lasciata_fuori(di, v.mostrata, ("si legge dentro \"" + tenuta.second + "\"").c_str());
                fuori = true;
            } else if (!fuori && si_legge_dentro(tenuta.first, k)) {
                lasciata_fuori(di, v.mostrata, ("vi si legge dentro \"" + tenuta.second + "\"").c_str());
                fuori = true;
            }
        }
        if (doppia || fuori)
            continue;
        std::string p = v.lettere;
        for (char& c : p)
            c = static_cast<char>(nel_caso(static_cast<unsigned char>(c), maiuscole));
        gia->push_back({k, v.mostrata});
        parole.push_back(p);
    }
    return parole;
}

// 1 when some dictionary word has a length the search may lay in this square.
static int lunghezze_possibili()
{
    const int massima = massima_per_lato(dimensione);
    for (unsigned int w = 0; w < numeroparole; w++)
        if (lunghezza[w] >= lunghezza_minima && lunghezza[w] <= massima)
            return 1;
    return 0;
}

int scelte_per_lato()
{
    if (vincoli_dati && !lunghezze_possibili()) {
        scrivi_console("\nNel dizionario non c'è nessuna parola da %d a %d lettere: "
                       "cambia --minima, --massima o il lato.\n",
                       lunghezza_minima, massima_per_lato(dimensione));
        return 0;
    }
    if (!file_tema && tema_letto.empty() && preferite_lette.empty())
        return 1;
    std::vector<std::pair<std::string, std::string>> tenute;
    std::vector<std::string> parole = per_lato(tema_letto, "del tema", &tenute);
    std::vector<std::string> preferite = per_lato(preferite_lette, "preferita", &tenute);
    // A puzzle without any of its theme's words is not the puzzle asked for.
    if (file_tema && parole.empty()) {
        scrivi_console("\nNessuna parola del tema \"%s\" può entrare nel gioco.\n"
                       "Correggi il file del tema o scegli un lato più grande.\n", file_tema);
        return 0;
    }
    std::unordered_set<std::string> chiavi;
    for (const auto& t : tenute)
        chiavi.insert(t.first);
    escludi_uguali(chiavi, numeroparole);
    if (!aggiungi_tema(parole, preferite)) {
        scrivi_memoria_insufficiente();
        return 0;
    }
    return 1;
}

void azzera_scelte()
{
    tema_letto.clear();
    preferite_lette.clear();
}

// The setter's choices of words, put to the word table before the search.
#include "dorvelta/vocabolario/scelte.h"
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

static void lasciata_fuori(const std::string& mostrata, const char* perche)
{
    scrivi_console("\nParola del tema lasciata fuori: \"%s\" (%s).\n", mostrata.c_str(), perche);
}

int prepara_scelte()
{
    scrivi_codifica("Il dizionario", codifica_dizionario, codifica_forzata >= 0);
    if (!leggi_esclusioni())
        return 0;
    tema_letto.clear();
    if (!file_tema)
        return 1;
    std::vector<voce_elenco> voci;
    if (!leggi(file_tema, &voci))
        return 0;
    for (const voce_elenco& v : voci) {
        if (v.stato == VOCE_NON_LETTERA)
            lasciata_fuori(v.mostrata, "ha caratteri che non sono lettere");
        else if (v.stato == VOCE_ASSENTE)
            lasciata_fuori(v.mostrata, "ha una lettera che la griglia non ha");
        else
            tema_letto.push_back(v);
    }
    return 1;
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

// The theme word fitting the side that a word of the theme reads inside
// (forwards or backwards), or null: the solver would find it twice.
static const voce_elenco* contenuta_in(const std::string& k, const std::vector<voce_elenco>& tema)
{
    std::string inversa(k.rbegin(), k.rend());
    for (const voce_elenco& altra : tema) {
        std::string a = chiave(altra.lettere.data(), static_cast<int>(altra.lettere.size()));
        if (static_cast<int>(altra.lettere.size()) <= dimensione && a.size() > k.size() &&
            (a.find(k) != std::string::npos || a.find(inversa) != std::string::npos))
            return &altra;
    }
    return nullptr;
}

// The theme words that fit the side, in the dictionary's case, each once.
static std::vector<std::string> tema_per_lato()
{
    std::vector<std::string> parole;
    std::unordered_set<std::string> viste;
    const int maiuscole = dizionario_maiuscolo();
    for (const voce_elenco& v : tema_letto) {
        std::string k = chiave(v.lettere.data(), static_cast<int>(v.lettere.size()));
        const voce_elenco* dentro = contenuta_in(k, tema_letto);
        if (static_cast<int>(v.lettere.size()) > dimensione) {
            std::string perche = "è più lunga del lato, " + std::to_string(dimensione);
            lasciata_fuori(v.mostrata, perche.c_str());
            continue;
        }
        if (dentro) {
            lasciata_fuori(v.mostrata, ("si legge dentro \"" + dentro->mostrata + "\"").c_str());
            continue;
        }
        std::string p = v.lettere;
        for (char& c : p)
            c = static_cast<char>(nel_caso(static_cast<unsigned char>(c), maiuscole));
        if (viste.insert(k).second)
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
    if (tema_letto.empty())
        return 1;
    std::vector<std::string> parole = tema_per_lato();
    std::unordered_set<std::string> chiavi;
    for (const std::string& p : parole)
        chiavi.insert(chiave(p.data(), static_cast<int>(p.size())));
    escludi_uguali(chiavi, numeroparole);
    if (!aggiungi_tema(parole)) {
        scrivi_memoria_insufficiente();
        return 0;
    }
    return 1;
}

void azzera_scelte()
{
    tema_letto.clear();
}

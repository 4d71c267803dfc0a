// The vocabulary levels: which dictionary words a puzzle may use.
#include "dorvelta/vocabolario/livelli.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "platform/terminale.h"

// Decides a run's vocabulary level and takes the words it refuses out of the loaded word table.
// applica_vocabolario drives it: it settles the level, reads the ranks file named after the
// dictionary, then puts each word of the file to ammessa, which asks the screening lists first and
// the ranks second. Words, list entries and ranks meet through one kind of key, lower-case grid
// letters, so the dictionary must be loaded, and its encoding known, before any key is made.
extern const char* const TESTO_ESCLUSE;
extern const char* const TESTO_SENSIBILI;
extern const char* const TESTO_ARCAICHE;

int livello_dato = LIVELLO_NESSUNO;
int livello_usato = LIVELLO_NESSUNO;

// Indexed by the LIVELLO_ codes, so the order must follow the enum, which starts at 0 with
// LIVELLO_FACILE.
static const char* const NOMI[] = {"facile", "normale", "ampio"};

int livello_di_nome(const char* nome)
{
    for (int l = LIVELLO_FACILE; l <= LIVELLO_AMPIO; l++)
        if (strcmp(nome, NOMI[l]) == 0)
            return l;
    return LIVELLO_NESSUNO;
}

const char* nome_livello(int livello)
{
    // The range check keeps LIVELLO_NESSUNO, which is -1, from indexing NOMI; it gives an empty
    // name.
    return livello >= LIVELLO_FACILE && livello <= LIVELLO_AMPIO ? NOMI[livello] : "";
}

int livello_della_corsa(int gioco)
{
    // A level given outright wins even when the run makes no puzzle.
    if (livello_dato != LIVELLO_NESSUNO)
        return livello_dato;
    return gioco ? LIVELLO_NORMALE : LIVELLO_NESSUNO;
}

int livello_toglie(int livello)
{
    // Ampio is the dictionary as it is, every word of it.
    return livello == LIVELLO_FACILE || livello == LIVELLO_NORMALE;
}

std::string chiave_parola(const char* lettere, int n)
{
    std::string k(lettere, static_cast<size_t>(n));
    // The same lowering as in chiave_utf8: if one changed without the other, dictionary words
    // would no longer match the lists or the ranks.
    for (char& c : k)
        c = static_cast<char>(nel_caso(static_cast<unsigned char>(c), 0));
    return k;
}

// A UTF-8 word as a key, empty when the grid cannot hold one of its letters.
static std::string chiave_utf8(const std::string& testo)
{
    std::string k;
    const auto* byte = reinterpret_cast<const unsigned char*>(testo.data());
    for (long u : caratteri_riga(byte, testo.size(), CODIFICA_UTF8)) {
        int b = u < 0 ? CARATTERE_ASSENTE : byte_griglia(static_cast<uint32_t>(u));
        // One letter the grid lacks voids the whole entry; dropping just that letter would leave
        // the key of a different word.
        if (b == CARATTERE_ASSENTE)
            return std::string();
        k.push_back(static_cast<char>(nel_caso(static_cast<unsigned char>(b), 0)));
    }
    return k;
}

elenco_vietate leggi_vietate(const std::string& testo)
{
    elenco_vietate elenco;
    std::istringstream righe(testo);
    for (std::string riga; std::getline(righe, riga);) {
        // Without a # find gives npos, and substr then takes the whole line. From "abc* # nota"
        // the word read is "abc*", which becomes the stem "abc".
        std::istringstream campi(riga.substr(0, riga.find('#')));
        std::string voce;
        if (!(campi >> voce))
            continue;
        const bool radice = voce.back() == '*';
        if (radice)
            voce.pop_back();
        std::string k = chiave_utf8(voce);
        // Also drops an entry that was only "*", empty once its star is gone.
        if (k.empty())
            continue;
        (radice ? elenco.radici : elenco.parole).push_back(k);
        (radice ? elenco.insieme_radici : elenco.insieme_parole).insert(k);
        // vietata tries no beginning longer than this, so it must cover every stem stored.
        if (radice && k.size() > elenco.radice_piu_lunga)
            elenco.radice_piu_lunga = k.size();
    }
    return elenco;
}

int vietata(const elenco_vietate& elenco, const std::string& chiave)
{
    if (elenco.insieme_parole.count(chiave))
        return 1;
    // Each beginning of the key that a stem could be.
    std::string inizio;
    // With the stem "abc" as the longest, the key "abcde" is tried as "a", "ab" and "abc", and the
    // last one hits. A key equal to a stem is refused too, since the beginnings run up to the
    // whole key.
    for (size_t n = 0; n < chiave.size() && n < elenco.radice_piu_lunga; n++) {
        inizio.push_back(chiave[n]);
        if (elenco.insieme_radici.count(inizio))
            return 1;
    }
    return 0;
}

std::string nome_ranghi(const std::string& dizionario)
{
    const size_t barra = dizionario.rfind('/');
    const size_t cartella = barra == std::string::npos ? 0 : barra + 1;
    std::string base = dizionario;
    // The ending goes only when a name stands before it in the last path part: "dir/it.txt" gives
    // "dir/it.ranghi", but "dir/.txt" gives "dir/.txt.ranghi".
    if (base.size() > cartella + 4 && base.compare(base.size() - 4, 4, ".txt") == 0)
        base.erase(base.size() - 4);
    return base + ".ranghi";
}

int leggi_ranghi(const std::string& nome, std::unordered_map<std::string, rango_parola>* ranghi)
{
    FILE* f = fopen(nome.c_str(), "r");
    if (!f)
        return 0;
    char riga[256];
    while (fgets(riga, sizeof riga, f)) {
        if (riga[0] == '#')
            continue;
        char voce[200];
        rango_parola r = {0, 0};
        // Word and first rank are required; when the third field is missing, parlato keeps the 0
        // set above, meaning no spoken rank. The width 199 leaves room in voce for the closing
        // NUL.
        if (sscanf(riga, "%199s %d %d", voce, &r.rango, &r.parlato) < 2 || r.rango <= 0)
            continue;
        std::string k = chiave_utf8(voce);
        // The first line for a key wins, so spellings that differ only in case share the ranks
        // listed first.
        if (!k.empty() && !ranghi->count(k))
            (*ranghi)[k] = r;
    }
    fclose(f);
    return 1;
}

// The screening lists in the grid letters of the dictionary's encoding
// (code page 437 or Latin-1), read again when that changes.
static const elenco_vietate* vietate()
{
    static elenco_vietate elenchi[ELENCHI_VIETATE];
    // -1 equals neither value of latin1, so the first call reads the lists; later calls reuse them
    // until the encoding switches between Latin-1 and the rest.
    static int letti_per = -1;
    const int latin1 = codifica_dizionario == CODIFICA_LATIN1;
    if (letti_per != latin1) {
        elenchi[ELENCO_VOLGARI] = leggi_vietate(TESTO_ESCLUSE);
        elenchi[ELENCO_SENSIBILI] = leggi_vietate(TESTO_SENSIBILI);
        elenchi[ELENCO_ARCAICHE] = leggi_vietate(TESTO_ARCAICHE);
        letti_per = latin1;
    }
    return elenchi;
}

int ammessa(int livello, const std::string& chiave, rango_parola r, int con_ranghi)
{
    if (!livello_toglie(livello))
        return 1;
    const elenco_vietate* elenchi = vietate();
    for (int e = 0; e < ELENCHI_VIETATE; e++)
        if (vietata(elenchi[e], chiave))
            return 0;
    // Without ranks, a word that passed the lists is allowed.
    if (!con_ranghi)
        return 1;
    // The limits are inclusive and rank 0, no rank, is refused. A word with rango 8000 and parlato
    // 0 is therefore refused at facile and allowed at normale.
    if (livello == LIVELLO_FACILE)
        return r.parlato > 0 && r.parlato <= RANGO_FACILE;
    return r.rango > 0 && r.rango <= RANGO_NORMALE;
}

// Says what the level left and why.
static void scrivi_livello(int livello, unsigned int tenute, unsigned int parole, int con_ranghi,
                           const std::string& ranghi)
{
    if (!con_ranghi)
        scrivi_console("\nIl dizionario non ha i ranghi di frequenza (manca il file \"%s\"): il "
                       "vocabolario %s lascia fuori solo le parole degli elenchi.\n",
                       ranghi.c_str(), nome_livello(livello));
    scrivi_console("\nVocabolario %s: %u %s del dizionario su %u.\n", nome_livello(livello), tenute,
                   tenute == 1 ? "parola" : "parole", parole);
}

int applica_vocabolario(const char* nome, int gioco)
{
    livello_usato = livello_della_corsa(gioco);
    if (!livello_toglie(livello_usato))
        return 1;
    std::unordered_map<std::string, rango_parola> ranghi;
    const std::string file_ranghi = nome_ranghi(nome);
    // A ranks file that gave no entry counts as none; otherwise every word would have rank 0 and
    // be refused.
    const int con_ranghi = leggi_ranghi(file_ranghi, &ranghi) && !ranghi.empty();
    unsigned int tenute = 0, parole = 0;
    // Only the file's words: those added after them (the theme's) are always allowed.
    for (unsigned int w = 0; w < parole_del_file(); w++) {
        // Entries without a length stay out of both counts, so the totals told to the user cover
        // only words that were judged.
        if (lunghezza[w] <= 0)
            continue;
        parole++;
        std::string k = chiave_parola(lettere_di(w), lunghezza[w]);
        auto r = ranghi.find(k);
        // A word missing from the ranks file goes in with zeros, which ammessa refuses once ranks
        // are in use.
        if (ammessa(livello_usato, k, r == ranghi.end() ? rango_parola{0, 0} : r->second, con_ranghi))
            tenute++;
        else
            escludi_parola(w);
    }
    scrivi_livello(livello_usato, tenute, parole, con_ranghi, file_ranghi);
    // Failure means the level emptied a table that had words; a dictionary with none to judge
    // passes here.
    if (tenute > 0 || parole == 0)
        return 1;
    scrivi_console("\nAl vocabolario %s non resta nessuna parola del dizionario: "
                   "usa --vocabolario ampio o un dizionario con parole più comuni.\n",
                   nome_livello(livello_usato));
    return 0;
}

void azzera_livelli()
{
    // The lists held by vietate() stay loaded, as they depend on the encoding and not on the
    // level.
    livello_dato = livello_usato = LIVELLO_NESSUNO;
}

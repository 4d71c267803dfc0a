// The vocabulary a puzzle draws on: the level asked (facile, normale, ampio),
// the words' frequency ranks read beside the dictionary, and the screening
// lists of words a family or school puzzle leaves out.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

enum { LIVELLO_NESSUNO = -1, LIVELLO_FACILE, LIVELLO_NORMALE, LIVELLO_AMPIO };

const int RANGO_FACILE = 10000;   // the commonest words of speech, those a child knows
const int RANGO_NORMALE = 30000;  // the words a general reader knows

// A word's ranks in the frequency lists, 0 for none: its best in speech or
// writing, and in speech alone (film subtitles).
struct rango_parola {
    int rango, parlato;
};

extern int livello_dato;   // the level of --vocabolario, LIVELLO_NESSUNO when not given
extern int livello_usato;  // the level put to the loaded table, LIVELLO_NESSUNO on a plain run

// The LIVELLO_ code of a level's name, LIVELLO_NESSUNO for any other text.
int livello_di_nome(const char* nome);

// A level's name as the pages and the console write it.
const char* nome_livello(int livello);

// The level a run works at: the one given, else normale for a puzzle
// (gioco not 0), else none.
int livello_della_corsa(int gioco);

// 1 when that level may leave words out of the table, so that the table is
// not the file's own (no cache file serves it).
int livello_toglie(int livello);

// One screening list: whole words, and stems (an entry ended by *) that
// stand for every word they begin; both as keys (see chiave_parola).
struct elenco_vietate {
    std::vector<std::string> parole;
    std::vector<std::string> radici;
    // The same, to look a key up at once: a level screens every word of the dictionary.
    std::unordered_set<std::string> insieme_parole, insieme_radici;
    size_t radice_piu_lunga = 0;
};

// The screening lists built in: never at any level (volgari), nor at facile
// and normale (sensibili, arcaiche).
enum { ELENCO_VOLGARI, ELENCO_SENSIBILI, ELENCO_ARCAICHE, ELENCHI_VIETATE };

// The entries of a list's text, in grid letters: one a line, the word first,
// anything after a # a note; entries the grid cannot hold are left out.
elenco_vietate leggi_vietate(const std::string& testo);

// 1 when the key is one of the list's words or begins with one of its stems.
int vietata(const elenco_vietate& elenco, const std::string& chiave);

// A word's key: its grid letters in lower case.
std::string chiave_parola(const char* lettere, int n);

// The ranks file of a dictionary: its name with .ranghi for a final .txt
// (or after it, when the name has none).
std::string nome_ranghi(const std::string& dizionario);

// Reads a ranks file ("word rank spoken" lines, UTF-8, # for notes; a line
// without the spoken rank has none) into *ranghi by key. 1 when read, 0
// when there is no such file.
int leggi_ranghi(const std::string& nome, std::unordered_map<std::string, rango_parola>* ranghi);

// 1 when a word of this key and ranks is allowed at the level: facile takes
// the commonest in speech, normale the commonest in speech or writing;
// con_ranghi 0 when the dictionary has no ranks, and the lists alone count.
int ammessa(int livello, const std::string& chiave, rango_parola r, int con_ranghi);

// Right after the dictionary `nome` is loaded: leaves out of the table the
// file's words the run's level does not allow (words added after them are
// kept) and says so. Sets livello_usato. 1 to go on, 0 after telling the
// user that no word is left.
int applica_vocabolario(const char* nome, int gioco);

// No level given or used, as at start.
void azzera_livelli();

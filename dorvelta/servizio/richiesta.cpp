// The setter's page's requests: fields to options, the equivalent command line, messages to fields.
#include "dorvelta/servizio/richiesta.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include "dorvelta/regole/frase.h"
#include "dorvelta/ricerca/parametri.h"

// The first string is both the value the form's "forma" field carries and the value handed to
// --forma. Entry 0 is special: scelte_buone takes it as the default and adds no option for it, so
// "quadrato" has to stay first while the others may move.
const forma_pagina FORME_PAGINA[] = {
    {"quadrato", "Quadrato o rettangolo"},
    {"cerchio", "Cerchio"},
    {"ovale", "Ovale"},
    {"cuore", "Cuore"},
    {"stella", "Stella"},
    {"rombo", "Rombo"},
    {"croce", "Croce"},
    {"triangolo", "Triangolo"},
    {"albero", "Albero di Natale"},
};
// Worked out from the table, so a shape added above is accepted by forma_nota with no count to
// update.
const int NUMERO_FORME = sizeof FORME_PAGINA / sizeof FORME_PAGINA[0];

// The values in these three lists go to the program word for word after --direzioni, --vocabolario
// and --formato, so each must be one the program itself accepts. The comparison is exact, case
// included.
static const char* const DIREZIONI[] = {"facile", "medio", "difficile"};
static const char* const VOCABOLARI[] = {"facile", "normale", "ampio"};
static const char* const FORMATI[] = {"A4", "A5", "lettera", "6x9"};
const char* const LATO_PREDEFINITO = "15";

// The field `nome` as the form gave it (the first, when given twice); "" when absent.
static std::string campo(const std::multimap<std::string, std::string>& campi, const char* nome)
{
    // A field left out and a field sent empty look the same to the callers: both give "", which
    // they read as "use the default".
    auto i = campi.find(nome);
    return i == campi.end() ? "" : i->second;
}

// Carriage returns count as blanks because leggi_tema cuts only at commas and line feeds: a text
// box with CR LF line ends leaves a "\r" on each word, and it goes away here.
static std::string senza_spazi(const std::string& t)
{
    size_t a = t.find_first_not_of(" \t\r\n");
    // Needed before the substr below, which would throw if it were given npos as its start.
    if (a == std::string::npos)
        return "";
    size_t b = t.find_last_not_of(" \t\r\n");
    return t.substr(a, b - a + 1);
}

// The length N is deduced from the array, so a list can grow without a count to keep in step; a
// plain pointer would not compile here.
template <size_t N>
static bool tra(const std::string& valore, const char* const (&scelte)[N])
{
    for (const char* s : scelte)
        if (valore == s)
            return true;
    return false;
}

static bool forma_nota(const std::string& nome)
{
    for (int i = 0; i < NUMERO_FORME; i++)
        if (nome == FORME_PAGINA[i].nome)
            return true;
    return false;
}

// Always returns 0, so that a check can fill in the field and message and fail in a single return
// statement.
static int sbagliato(messaggio_campo* e, const char* campo_errato, const std::string& testo)
{
    e->campo = campo_errato;
    e->testo = testo;
    return 0;
}

// The theme words of the text box, one a line or separated by commas, into
// r->tema one a line; 0 with *e set when there are too many or one is too long.
static int leggi_tema(const std::string& testo, richiesta_gioco* r, messaggio_campo* e)
{
    // The whole text is bounded before it is split, so the loop below works on a limited size.
    if (testo.size() > BYTE_TEMA)
        return sbagliato(e, "parole", "Le parole del tema sono troppe: al massimo " +
                                          std::to_string(BYTE_TEMA) + " caratteri in tutto.");
    size_t quante = 0;
    // A missing separator makes `fine` the text's size, and p then steps past it and ends the
    // loop. With "casa, mare\n\nsole" (16 bytes) p goes 0, 5, 11, 12, 17: the pieces are "casa",
    // "mare", an empty one that is skipped, and "sole". When the text ends in a separator p equals
    // the size, where substr still legally gives "".
    for (size_t p = 0; p <= testo.size();) {
        size_t fine = std::min(testo.find_first_of(",\n", p), testo.size());
        std::string parola = senza_spazi(testo.substr(p, fine - p));
        p = fine + 1;
        if (parola.empty())
            continue;
        if (!testo_valido(parola))
            return sbagliato(e, "parole", "Una parola del tema non è un testo UTF-8 senza caratteri di controllo.");
        if (parola.size() > BYTE_PAROLA)
            return sbagliato(e, "parole", "La parola del tema \"" + parola.substr(0, 20) +
                                              "...\" è troppo lunga: al massimo " +
                                              std::to_string(BYTE_PAROLA) + " caratteri.");
        // Only non-empty pieces are counted, repeated words included; exactly PAROLE_TEMA of them
        // are still accepted.
        if (++quante > PAROLE_TEMA)
            return sbagliato(e, "parole", "Le parole del tema sono troppe: al massimo " +
                                              std::to_string(PAROLE_TEMA) + ".");
        // A word cannot contain a line feed, since the text was cut there, so one line is one
        // word. When a later word fails, the earlier ones remain in r->tema, and the caller must
        // discard r.
        r->tema += parola + "\n";
    }
    return 1;
}

// A text field: at most `massimo` bytes of UTF-8 without control characters.
static int testo_buono(const std::string& valore, const char* nome, const char* detto, const char* lungo,
                       size_t massimo, messaggio_campo* e)
{
    // `detto` and `lungo` are separate so that the Italian agrees: "Il titolo è troppo lungo", but
    // "La frase è troppo lunga".
    if (valore.size() > massimo)
        return sbagliato(e, nome, std::string(detto) + " è " + lungo + ": al massimo " +
                                      std::to_string(massimo) + " caratteri.");
    if (!testo_valido(valore))
        return sbagliato(e, nome, std::string(detto) + " non è un testo UTF-8 senza caratteri di controllo.");
    return 1;
}

// A side written in figures outside what a puzzle may have: the console
// would give the plain run's range too, and every request is a puzzle.
static bool lato_fuori(const std::string& v)
{
    // False here means "not judged", not "good": an empty field, "12a" or "1000" is left for the
    // default or for the program to answer. The limit of three figures also keeps atoi well within
    // an int.
    if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = atoi(v.c_str());
    return n < LATO_MINIMO || n > LATO_MASSIMO_GIOCO;
}

// The numeric fields go to the program as written, which tells what is wrong
// with them in its own words; here only their size is bounded, and the
// sides to a puzzle's.
static int numeri_buoni(const std::multimap<std::string, std::string>& campi, messaggio_campo* e)
{
    // These are the form's own field names, and the same name goes into *e, so the message lands
    // beside the box it is about.
    for (const char* nome : {"lato", "altezza", "minima", "massima", "seme", "caselle"}) {
        std::string v = senza_spazi(campo(campi, nome));
        if (v.size() > BYTE_NUMERO || !testo_valido(v))
            return sbagliato(e, nome, "Scrivi un numero.");
        if ((strcmp(nome, "lato") == 0 || strcmp(nome, "altezza") == 0) && lato_fuori(v))
            return sbagliato(e, nome, std::string(strcmp(nome, "lato") == 0 ? "Il lato" : "L'altezza") +
                                          " va da " + std::to_string(LATO_MINIMO) + " a " +
                                          std::to_string(LATO_MASSIMO_GIOCO) + ", non " + v + ".");
    }
    return 1;
}

// The side, or width by height when the height differs.
static std::string lato_chiesto(const std::multimap<std::string, std::string>& campi)
{
    std::string lato = senza_spazi(campo(campi, "lato")), altezza = senza_spazi(campo(campi, "altezza"));
    // The default goes in before the comparison: an empty side with height "15" gives "15", and
    // with height "20" gives "15x20". The comparison is between texts, not numbers.
    if (lato.empty())
        lato = LATO_PREDEFINITO;
    return altezza.empty() || altezza == lato ? lato : lato + "x" + altezza;
}

// Option and value are two separate arguments, so a title with spaces needs no quoting when the
// program is run with them; only riga_di_comando quotes.
static void metti(std::vector<std::string>* o, const char* opzione, const std::string& valore)
{
    o->push_back(opzione);
    o->push_back(valore);
}

// The choices among fixed values: each one of the page's, else an error.
static int scelte_buone(const std::multimap<std::string, std::string>& campi, richiesta_gioco* r,
                        messaggio_campo* e)
{
    // All four values are checked before the first option is added, so a wrong choice leaves none
    // of the four in r.
    std::string forma = campo(campi, "forma"), direzioni = campo(campi, "direzioni"),
                vocabolario = campo(campi, "vocabolario"), formato = campo(campi, "formato");
    if (!forma.empty() && !forma_nota(forma))
        return sbagliato(e, "forma", "Scegli una delle forme dell'elenco.");
    if (!direzioni.empty() && !tra(direzioni, DIREZIONI))
        return sbagliato(e, "direzioni", "Scegli facile, medio o difficile.");
    if (!vocabolario.empty() && !tra(vocabolario, VOCABOLARI))
        return sbagliato(e, "vocabolario", "Scegli facile, normale o ampio.");
    if (!formato.empty() && !tra(formato, FORMATI))
        return sbagliato(e, "formato", "Scegli A4, A5, lettera o 6x9.");
    // A choice equal to the default adds no option, here and in the tests below, which relies on
    // the program having the same defaults.
    if (!forma.empty() && forma != FORME_PAGINA[0].nome)
        metti(&r->opzioni, "--forma", forma);
    if (!direzioni.empty() && direzioni != "difficile")
        metti(&r->opzioni, "--direzioni", direzioni);
    if (!vocabolario.empty() && vocabolario != "normale")
        metti(&r->opzioni, "--vocabolario", vocabolario);
    // The paper size belongs with the output options and matters only for a PDF. For other outputs
    // a valid size is dropped without a message, though an unknown one has already been refused
    // above.
    if (!formato.empty() && formato != "A4" && r->uscita == USCITA_PDF)
        metti(&r->uscite, "--formato", formato);
    return 1;
}

// The output file's option, named as in the worker's folder.
static void metti_uscita(richiesta_gioco* r)
{
    // Both tables are indexed by r->uscita, so their order must follow the values of
    // uscita_richiesta, and a new kind of output needs an entry in each.
    static const char* const opzioni[] = {"--json", "--pdf", "--html", "--json", "--svg"};
    static const char* const file[] = {"gioco.json", "gioco.pdf", "gioco.html", "gioco.json", "gioco.svg"};
    r->file = file[r->uscita];
    // Inserted in front because scelte_buone may already have put --formato there: the result is
    // --pdf gioco.pdf --formato A5.
    r->uscite.insert(r->uscite.begin(), {opzioni[r->uscita], r->file});
}

// Returns 1 with *r complete, or 0 with the first error in *e and *r only partly filled, not to be
// used. For a PDF with only the phrase "ciao" filled in and a random seed of 7, opzioni becomes
// --lato 15 --frase ciao --seme 7 and uscite becomes --pdf gioco.pdf.
int leggi_richiesta(const std::multimap<std::string, std::string>& campi, uscita_richiesta uscita,
                    unsigned int seme_casuale, richiesta_gioco* r, messaggio_campo* e)
{
    *r = richiesta_gioco();
    // Set before the checks because scelte_buone reads it to decide on --formato, and metti_uscita
    // to pick the file.
    r->uscita = uscita;
    std::string titolo = senza_spazi(campo(campi, "titolo")), frase = senza_spazi(campo(campi, "frase"));
    // The chain stops at the first check that fails, so a later one cannot overwrite its message
    // in *e.
    if (!testo_buono(titolo, "titolo", "Il titolo", "troppo lungo", BYTE_TITOLO, e) ||
        !testo_buono(frase, "frase", "La frase", "troppo lunga", BYTE_FRASE, e) || !numeri_buoni(campi, e) ||
        !leggi_tema(campo(campi, "parole"), r, e))
        return 0;
    if (!titolo.empty())
        metti(&r->opzioni, "--titolo", titolo);
    metti(&r->opzioni, "--lato", lato_chiesto(campi));
    if (!scelte_buone(campi, r, e))
        return 0;
    // The phrase wins over the number of cells: when both are filled in, "caselle" adds no option.
    // One of the two is required.
    if (!frase.empty())
        metti(&r->opzioni, "--frase", frase);
    else if (!senza_spazi(campo(campi, "caselle")).empty())
        metti(&r->opzioni, "--soluzione", senza_spazi(campo(campi, "caselle")));
    else
        return sbagliato(e, "frase", "Scrivi la frase della soluzione, o quante caselle deve avere.");
    // Only the name is given here, relative to the folder the program runs in. The words stay in
    // r->tema, and whoever runs the request must write them to that file first.
    if (!r->tema.empty())
        metti(&r->opzioni, "--tema", "tema.txt");
    // The second letter tells the two names apart: "minima" has an i there, "massima" an a.
    for (const char* nome : {"minima", "massima"}) {
        std::string v = senza_spazi(campo(campi, nome));
        if (!v.empty())
            metti(&r->opzioni, nome[1] == 'i' ? "--minima" : "--massima", v);
    }
    std::string seme = senza_spazi(campo(campi, "seme"));
    r->seme = seme_casuale;
    if (!seme.empty()) {
        char* fine;
        unsigned long n = strtoul(seme.c_str(), &fine, 10);
        // strtoul alone would accept a sign and wrap "-1" round to a huge number, hence the test
        // on the first character. *fine refuses trailing text such as "12a", and the last test
        // refuses 4294967296 where unsigned long has 64 bits.
        if (seme[0] < '0' || seme[0] > '9' || *fine || n > 0xFFFFFFFFul)
            return sbagliato(e, "seme", "Il seme è un numero da 0 a 4294967295: lascialo vuoto per uno a caso.");
        r->seme = static_cast<unsigned int>(n);
    }
    // The seed is always written out, even a random one, so that the equivalent command line
    // repeats the same draw. It is written from the number, so "007" becomes 7.
    metti(&r->opzioni, "--seme", std::to_string(r->seme));
    metti_uscita(r);
    return 1;
}

// USCITA_VISTA has no name in the table, so it cannot be asked for by name. On 0 *uscita is left
// as it was.
int uscita_di_nome(const std::string& nome, uscita_richiesta* uscita)
{
    static const struct {
        const char* nome;
        uscita_richiesta uscita;
    } nomi[] = {{"pdf", USCITA_PDF}, {"html", USCITA_HTML}, {"json", USCITA_JSON}, {"svg", USCITA_SVG}};
    for (const auto& n : nomi)
        if (nome == n.nome) {
            *uscita = n.uscita;
            return 1;
        }
    return 0;
}

// One argument as a shell reads it back: as it is when it is plain, else in single quotes.
static std::string citato(const std::string& a)
{
    // An empty argument starts as not plain: unquoted it would vanish from the command line, while
    // '' keeps its place.
    bool semplice = !a.empty();
    // The characters are taken as unsigned because isalnum is undefined for negative values, which
    // the bytes of accented letters can be in a plain char.
    for (unsigned char c : a)
        semplice = semplice && (isalnum(c) || strchr("-_./=:,+", c));
    if (semplice)
        return a;
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so an apostrophe closes them, is written as \'
    // and opens them again: l'oca becomes 'l'\''oca'.
    for (char c : a)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Uses the same opzioni as the run itself, so the seed and the choices match. For USCITA_VISTA the
// run's own output options give way to a PDF. A theme appears only as tema.txt, without its words.
std::string riga_di_comando(const richiesta_gioco& r, const std::string& dizionario)
{
    std::string riga = "dorvelta";
    for (const std::string& a : r.opzioni)
        riga += " " + citato(a);
    // The puzzle shown in the page is the one to print.
    for (const std::string& a : r.uscita == USCITA_VISTA ? std::vector<std::string>{"--pdf", "gioco.pdf"} : r.uscite)
        riga += " " + citato(a);
    // The dictionary is a bare argument with no option before it, and goes last.
    if (!dizionario.empty())
        riga += " " + citato(dizionario);
    return riga;
}

std::string campo_del_messaggio(const std::string& testo)
{
    static const struct {
        const char* indizio;
        const char* campo;
    } indizi[] = {
        {"--titolo", "titolo"},       {"--frase", "frase"},          {"la frase", "frase"},
        {"La frase", "frase"},        {"--soluzione", "caselle"},     {"soluzione", "caselle"},
        {"--minima", "minima"},       {"--massima", "massima"},       {"--formato", "formato"},    {"--forma", "forma"},
        {"forma", "forma"},           {"--direzioni", "direzioni"},   {"--vocabolario", "vocabolario"},
        {"--seme", "seme"},             {"del tema", "parole"},
        {"--tema", "parole"},         {"--lato", "lato"},             {"lato", "lato"},
        {"Dimensione", "lato"},       {"Misura errata", "lato"},
    };
    // The first clue in table order wins, wherever it stands in the text, so longer clues must
    // come before those they contain. "--formato" also contains "--forma" and "forma": placed
    // after either, a message about the paper would be shown beside the shape.
    for (const auto& i : indizi)
        if (testo.find(i.indizio) != std::string::npos)
            return i.campo;
    // An empty name means that the message belongs to no particular field.
    return "";
}

// The lines of `testo`, line breaks off.
static std::vector<std::string> righe(const std::string& testo)
{
    std::vector<std::string> r;
    // A final line feed adds no empty line at the end, but empty lines in between are kept:
    // "a\r\n\nb" gives "a", "" and "b". errore_della_corsa needs them to tell groups of lines
    // apart.
    for (size_t p = 0; p < testo.size();) {
        size_t a = std::min(testo.find('\n', p), testo.size());
        std::string riga = testo.substr(p, a - p);
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        r.push_back(riga);
        p = a + 1;
    }
    return r;
}

// A line of the search's progress, not a message.
static bool avanzamento(const std::string& riga)
{
    return riga.compare(0, 12, "Sto cercando") == 0 || riga.compare(0, 18, "Mi sono incartato") == 0 ||
           riga.compare(0, 1, ".") == 0 || riga.compare(0, 1, "\r") == 0 || riga == "Trovato!";
}

static std::string unite(const std::vector<std::string>& parti)
{
    std::string t;
    // The space depends on the text so far, so empty parts at the start leave no blank in front.
    for (const std::string& p : parti)
        t += (t.empty() ? "" : " ") + p;
    return t;
}

// The error stream comes first, and the console is searched only when that stream has nothing to
// tell. Usage lines and the "dorvelta: " prefix are left out, as they mean nothing to someone
// filling in a form.
messaggio_campo errore_della_corsa(const std::string& errori, const std::string& console)
{
    std::vector<std::string> parti;
    for (const std::string& r : righe(errori)) {
        // compare shortens its range to the line's length, so a line shorter than the prefix
        // simply does not match.
        if (r.compare(0, 4, "Uso:") == 0 || r.compare(0, 6, "Prova ") == 0)
            continue;
        if (!r.empty())
            parti.push_back(r.compare(0, 10, "dorvelta: ") == 0 ? r.substr(10) : r);
    }
    if (parti.empty()) {
        // The last lines the console told together, the search's progress apart.
        for (const std::string& r : righe(console)) {
            if (r.empty() || avanzamento(r)) {
                // An empty string in `parti` marks the end of a group of message lines. Blank
                // lines before the first message need no mark.
                if (!r.empty() || !parti.empty())
                    parti.push_back("");
                continue;
            }
            // A message after a mark begins a new group and discards the old one, so the last
            // group remains: "A", "B", blank, "C", "D", "." ends as "C D".
            if (!parti.empty() && parti.back().empty())
                parti.clear();
            parti.push_back(r);
        }
        // Takes off the marks left by blank or progress lines after the last group. If the console
        // held nothing else, `parti` ends up empty and the general sentence below is used.
        while (!parti.empty() && parti.back().empty())
            parti.pop_back();
    }
    std::string testo = unite(parti);
    if (testo.empty())
        testo = "Il gioco non è riuscito.";
    return {campo_del_messaggio(testo), testo};
}

std::vector<messaggio_campo> avvisi_della_corsa(const std::string& console)
{
    std::vector<messaggio_campo> avvisi;
    std::vector<std::string> tutte = righe(console);
    // Goes by index because the warning about the phrase runs on to the next line, which is joined
    // to it; when that warning is the console's last line, "" stands in for the missing one.
    // Warnings keep the console's order.
    for (size_t i = 0; i < tutte.size(); i++) {
        const std::string& r = tutte[i];
        if (r.compare(0, 24, "Parola del tema lasciata") == 0)
            avvisi.push_back({"parole", r});
        else if (r.compare(0, 28, "La frase ha cifre o simboli ") == 0)
            avvisi.push_back({"frase", unite({r, i + 1 < tutte.size() ? tutte[i + 1] : ""})});
    }
    return avvisi;
}

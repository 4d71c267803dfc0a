// The puzzle for other programs and for the browser: the JSON export and the playable page.
#include "dorvelta/uscite/esporta.h"
#include <cerrno>
#include <cstdio>
#include "dorvelta/regole/frase.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/uscite/uscite.h"
#include "platform/terminale.h"

// Turns a puzzle into two texts, the JSON export and the playable page, and writes whichever were
// asked for. Both texts open with testa and share elenco_parole; the in_html flag passed down to
// stringa_json sets them apart, since the page's data go inside an HTML template. The text
// builders work on the puzzle they are given, while scrivi_esportazioni takes the global gioco and
// the names in file_json and file_html.
extern const char* const MODELLO_HTML;  // the page's source, built in from dorvelta/html/gioco.html

std::string stringa_json(const std::string& testo, bool in_html)
{
    std::string s = "\"";
    for (size_t i = 0; i < testo.size(); i++) {
        // Unsigned, or where char is signed the bytes of accented letters would be negative and
        // pass the c < 0x20 test below.
        unsigned char c = static_cast<unsigned char>(testo[i]);
        // U+2028 and U+2029 end a line in older script parsers.
        bool separatore = testo.compare(i, 3, "\xe2\x80\xa8") == 0 ||
                          testo.compare(i, 3, "\xe2\x80\xa9") == 0;
        char codice[8];
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20 || (in_html && (c == '<' || c == '>' || c == '&'))) {
            snprintf(codice, sizeof codice, "\\u%04x", c);
            s += codice;
        } else if (separatore) {
            // The two separators differ only in their third byte; the loop's own increment skips
            // the last of the three.
            s += testo[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + "\"";
}

static std::string righe_griglia(const contenuto_gioco& g, bool in_html)
{
    std::string s = "[";
    for (size_t r = 0; r < g.griglia.size(); r++) {
        s += r ? ",\n    [" : "\n    [";
        // A cell outside the shape becomes null instead of being dropped, so positions in a row
        // still match column numbers.
        for (size_t c = 0; c < g.griglia[r].size(); c++)
            s += (c ? "," : "") + (fuori_forma(g, static_cast<int>(r), static_cast<int>(c))
                                       ? std::string("null")
                                       : stringa_json(g.griglia[r][c], in_html));
        s += "]";
    }
    return s + "\n  ]";
}

static std::string elenco_parole(const contenuto_gioco& g, bool in_html)
{
    std::string s = "[";
    for (size_t i = 0; i < g.parole.size(); i++) {
        const parola_gioco& p = g.parole[i];
        s += (i ? ",\n    " : "\n    ") + std::string("{\"parola\": ") +
             stringa_json(p.parola, in_html) + ", \"riga\": " + std::to_string(p.riga) +
             ", \"colonna\": " + std::to_string(p.colonna) + ", \"direzione\": \"" +
             nome_direzione(p.direzione) + "\", \"lunghezza\": " + std::to_string(p.lunghezza) +
             ", \"tema\": " + (p.tema ? "true" : "false") + "}";
    }
    return s + (g.parole.empty() ? "]" : "\n  ]");
}

// The fields both the export and the page open with.
static std::string testa(const contenuto_gioco& g, bool in_html)
{
    // The object is left open, with no comma at the end: each caller adds its own fields, starting
    // with a comma, and the closing brace.
    return "{\n  \"titolo\": " + stringa_json(g.titolo, in_html) +
           ",\n  \"lato\": " + std::to_string(g.lato) + ",\n  \"seme\": " + std::to_string(g.seme) +
           ",\n  \"griglia\": " + righe_griglia(g, in_html);
}

std::string testo_json(const contenuto_gioco& g)
{
    std::string caselle = "[";
    // Cells at row 0, column 3 and row 2, column 5 give [[0, 3], [2, 5]]; none gives [].
    for (size_t i = 0; i < g.soluzione.size(); i++)
        caselle += (i ? ", [" : "[") + std::to_string(g.soluzione[i].riga) + ", " +
                   std::to_string(g.soluzione[i].colonna) + "]";
    caselle += "]";
    std::string frase_json = g.frase.empty() ? "null" : stringa_json(g.frase, false);
    std::string vocabolario = g.vocabolario.empty() ? "null" : stringa_json(g.vocabolario, false);
    // A shape or a rectangle says so; a square says nothing new.
    std::string sagoma = g.forma.empty() ? "" : ",\n  \"forma\": {\"nome\": " + stringa_json(g.forma, false) +
                                                     ", \"larghezza\": " + std::to_string(g.larghezza) +
                                                     ", \"altezza\": " + std::to_string(g.altezza) + "}";
    // sagoma brings its own leading comma, so when empty it leaves no gap between the fields.
    return testa(g, false) + sagoma + ",\n  \"soluzione\": " + caselle + ",\n  \"frase\": " + frase_json +
           ",\n  \"vocabolario\": " + vocabolario + ",\n  \"parole\": " + elenco_parole(g, false) + "\n}\n";
}

// The phrase's shape for the page: letter counts and the other characters,
// null when there is no phrase.
static std::string forma_json(const std::string& frase_data)
{
    if (frase_data.empty())
        return "null";
    std::string s = "[";
    // A piece with lettere 5 is written as the number 5, one with 0 as its quoted text. A size of
    // 1 means only the bracket is there, so no comma is due.
    for (const pezzo_frase& p : forma_frase(frase_data))
        s += (s.size() > 1 ? ", " : "") +
             (p.lettere > 0 ? std::to_string(p.lettere) : stringa_json(p.testo, true));
    return s + "]";
}

// Single quotes pass unchanged, so the result suits element text or an attribute in double quotes.
static std::string testo_in_html(const std::string& testo)
{
    std::string s;
    for (char c : testo) {
        if (c == '&')
            s += "&amp;";
        else if (c == '<')
            s += "&lt;";
        else if (c == '>')
            s += "&gt;";
        else if (c == '"')
            s += "&quot;";
        else
            s += c;
    }
    return s;
}

std::string testo_html(const contenuto_gioco& g)
{
    // Here "forma" is the phrase's shape, while in the export it is the grid's. The solution cells
    // are left out of the page.
    const std::string dati = testa(g, true) + ",\n  \"parole\": " + elenco_parole(g, true) +
                             ",\n  \"forma\": " + forma_json(g.frase) +
                             ",\n  \"versi\": " + stringa_json(g.versi, true) + "\n}";
    const std::string segnaposti[2][2] = {{"@@TITOLO@@", testo_in_html(g.titolo)},
                                          {"@@DATI@@", dati}};
    std::string modello = MODELLO_HTML, s;
    size_t da = 0;
    // Each turn replaces the nearest placeholder. Only the template is searched, so a title that
    // contains @@DATI@@ stays as typed.
    for (;;) {
        size_t primo = std::string::npos, quale = 0;
        for (size_t k = 0; k < 2; k++) {
            size_t p = modello.find(segnaposti[k][0], da);
            // npos is the largest size_t, so a placeholder that isn't found can't win.
            if (p < primo)
                primo = p, quale = k;
        }
        if (primo == std::string::npos)
            break;
        s.append(modello, da, primo - da);
        s += segnaposti[quale][1];
        da = primo + segnaposti[quale][0].size();
    }
    return s + modello.substr(da);
}

static int scrivi_una(const char* nome, const std::string& contenuto, const char* cosa)
{
    // Cleared so that a failure that sets no errno isn't reported with an older call's reason.
    errno = 0;
    if (!scrivi_file_intero(nome, contenuto)) {
        scrivi_non_scritto(nome, errno);
        return 0;
    }
    annuncia_dopo("\n" + std::string(cosa) + " è " + luogo_uscita(nome) + "\n");
    return 1;
}

int scrivi_esportazioni()
{
    // A failed JSON export returns before the page is built.
    if (file_json && !scrivi_una(file_json, testo_json(gioco), "Il gioco in JSON"))
        return 0;
    if (file_html && !scrivi_una(file_html, testo_html(gioco), "Il gioco da risolvere nel browser"))
        return 0;
    return 1;
}

// The puzzle content and its exports: the phrase's letters, the word places, the JSON against
// the result file, the page's text, and whole files written through a temporary.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/uscite/esporta.h"
#include "dorvelta/regole/frase.h"
#include "dorvelta/regole/gioco.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/uscite/pagine.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/uscite/uscite.h"
#include "dorvelta/vocabolario/utf8.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

// Follows a phrase from its letters to the exported files. The Frase, Json and GiocoSenzaAccenti
// tests call single functions with fixed cases. The Gioco test generates in process, so
// dictionary, side, solution count, phrase and seed are set in globals before esegui_generazione,
// and componi_gioco then builds the content from the finished grid. The Esportazioni tests instead
// run the whole program in a temporary folder and hold its files against each other, reading the
// JSON back through lettore_json. The Scrittura test drives the two steps of a file's output,
// written first and then confirmed or dropped.
TEST(Frase, OnlyLettersCountAndTheWordLengthsFollowThem)
{
    struct caso {
        const char* testo;
        // Counts letters, not bytes: "la città è bella" has 13 letters in 15 bytes. A text with no
        // letters gives 0, while -1 means it was refused, here for a control character or broken
        // UTF-8.
        int quante;
        // Literals are split after some escapes because a hex escape takes in every hex digit that
        // follows: without the split, the b of "bella" would join \xa8.
        const char* lettere;
        const char* lunghezze;
    } casi[] = {
        {"la citt\xc3\xa0 \xc3\xa8 bella", 13, "lacitt\xc3\xa0\xc3\xa8" "bella", "(2, 5, 1, 5)"},
        {"L'amore \xc3\xa8 cieco!", 12, "Lamore\xc3\xa8" "cieco", "(1, 5, 1, 5)"},
        {"Nel 1492, Colombo...", 10, "NelColombo", "(3, 7)"},
        {"\xe2\x80\x9cPerch\xc3\xa9?\xe2\x80\x9d \xe2\x80\x94 disse", 11, "Perch\xc3\xa9" "disse",
         "(6, 5)"},
        // Accents typed as combining marks join their letter.
        {"e\xcc\x80 cosi\xcc\x81", 5, "\xc3\xa8" "cos\xc3\xad", "(1, 4)"},
        {"\xc5\x92uvre stra\xc3\x9f" "e", 11, "\xc5\x92uvrestra\xc3\x9f" "e", "(5, 6)"},
        {"!!! 12 -- ''", 0, "", ""},
        {"a\x01" "b", -1, "", ""},
        {"citt\xc3", -1, "", ""},
        {"a\xc2\x85" "b", -1, "", ""},
    };
    for (const caso& c : casi) {
        // Starts non-empty so that the comparison also proves the old content is replaced, even
        // when the phrase is refused or has no letters.
        std::string lettere = "vecchio";
        EXPECT_EQ(lettere_frase(c.testo, &lettere), c.quante) << c.testo;
        EXPECT_EQ(lettere, c.lettere) << c.testo;
        // A refused phrase has no lengths to ask for. One with zero letters does, and gives an
        // empty string rather than empty brackets.
        if (c.quante >= 0) {
            EXPECT_EQ(lunghezze_frase(c.testo), c.lunghezze) << c.testo;
        }
    }
    // Upper casing can change the byte count: the dotless ı takes two bytes and becomes a plain I.
    // The ß stays, having no single capital in common use.
    EXPECT_EQ(maiuscole("l'amore \xc3\xa8 cieco! \xc3\xbf \xc5\x91 \xc4\xb1 \xc5\xba \xc3\x9f"),
              "L'AMORE \xc3\x88 CIECO! \xc5\xb8 \xc5\x90 I \xc5\xb9 \xc3\x9f");
    // The form alternates runs of letters, given only as a count, with the text between them kept
    // as typed. "L'amore" becomes 1, then the apostrophe, then 5, so the form shows the phrase's
    // shape without giving away a letter.
    std::vector<pezzo_frase> forma = forma_frase("L'amore \xc3\xa8 cieco!");
    const pezzo_frase attesa[] = {{1, ""}, {0, "'"}, {5, ""}, {0, " "}, {1, ""}, {0, " "}, {5, ""}, {0, "!"}};
    ASSERT_EQ(forma.size(), 8u);
    for (size_t i = 0; i < 8; i++) {
        EXPECT_EQ(forma[i].lettere, attesa[i].lettere) << i;
        EXPECT_EQ(forma[i].testo, attesa[i].testo) << i;
    }
}

TEST(Gioco, DirectionNamesFollowTheGridSteps)
{
    // Keys are (x step, y step) with y growing downwards, so N is (0, -1). O is west, which makes
    // SO one step left and one down.
    std::map<std::pair<int, int>, std::string> nomi = {
        {{0, -1}, "N"}, {{1, -1}, "NE"}, {{1, 0}, "E"},  {{1, 1}, "SE"},
        {{0, 1}, "S"},  {{-1, 1}, "SO"}, {{-1, 0}, "O"}, {{-1, -1}, "NO"}};
    for (int d = 0; d < 8; d++)
        EXPECT_EQ(nome_direzione(d), nomi[std::make_pair(passo_x[d], passo_y[d])]) << d;
    // Numbers outside 0 to 7 must give an empty string and not null, since EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(nome_direzione(-1), "");
    EXPECT_STREQ(nome_direzione(8), "");
}

// The cell `i` steps along word p in the content's grid.
static const std::string& lettera_lungo(const parola_gioco& p, int i)
{
    // The content's grid is indexed row first and from 0, unlike griglia[x][y], which is column
    // first and from 1. at() throws if the word runs off the grid, which fails the test instead of
    // reading stray memory.
    return gioco.griglia.at(p.riga + passo_y[p.direzione] * i).at(p.colonna + passo_x[p.direzione] * i);
}

TEST(Gioco, EachWordReadsFromItsFirstLetterAndThePhraseFillsTheSolutionCells)
{
    for (unsigned int s : {3u, 17u, 2024u, 90210u}) {
        ASSERT_EQ(carica_testo(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt")), 1);
        // The solution count must match the phrase: è, l, a, v, i, l, l, a are eight letters for
        // eight cells. The globals are set directly, so nothing here derives one from the other.
        dimensione = 9;
        soluzione = 8;
        frase = "\xc3\xa8lavilla";  // the letters of "è la villa"
        frase_scritta = "\xc3\xa8 la villa";
        semina(s);
        // The generator prints to standard output; the text is captured and dropped to keep the
        // test log readable.
        testing::internal::CaptureStdout();
        ASSERT_EQ(esegui_generazione(), 1);
        testing::internal::GetCapturedStdout();
        componi_gioco();
        // The flags are 0 or 1, so their sum is the number of used words, and the content must
        // list exactly that many.
        size_t usate = 0;
        for (unsigned int w = 0; w < numeroparole; w++)
            usate += parolausata[w];
        ASSERT_EQ(gioco.parole.size(), usate);
        for (const parola_gioco& p : gioco.parole) {
            // Stops here on a negative direction, which lettera_lungo would otherwise use as an
            // index into passo_x and passo_y.
            ASSERT_GE(p.direzione, 0) << p.parola;
            std::string letto;
            for (int i = 0; i < p.lunghezza; i++)
                letto += lettera_lungo(p, i);
            EXPECT_EQ(letto, p.parola) << "seed " << s;
            EXPECT_FALSE(p.tema);
        }
        std::string lettere;
        size_t k = 0;
        // Goes row by row because the phrase is read in that order. The content is shifted by one:
        // griglia[3][1] is gioco.griglia[0][2].
        for (int y = 1; y <= dimensione; y++)
            for (int x = 1; x <= dimensione; x++) {
                const std::string& c = gioco.griglia[y - 1][x - 1];
                // An ordinary cell must show its printed letter. A blocked cell inside the border
                // is a solution cell, so it must carry the next phrase letter and be the k-th
                // entry of the solution list.
                if (griglia[x][y] != BLOCCATA) {
                    EXPECT_EQ(c, lettera_stampata(griglia[x][y]));
                    continue;
                }
                lettere += c;
                ASSERT_LT(k, gioco.soluzione.size());
                EXPECT_EQ(gioco.soluzione[k].riga, y - 1);
                EXPECT_EQ(gioco.soluzione[k].colonna, x - 1);
                k++;
            }
        // The grid carries the phrase in capitals and without spaces, while gioco.frase keeps it
        // as it was written.
        EXPECT_EQ(lettere, "\xc3\x88LAVILLA");
        EXPECT_EQ(gioco.soluzione.size(), 8u);
        EXPECT_EQ(gioco.frase, "\xc3\xa8 la villa");
    }
    // The phrase lives in globals, so it is emptied for the tests that follow in the same process.
    frase.clear();
    frase_scritta.clear();
    libera_parole();
}

TEST(Json, StringsAreEscaped)
{
    EXPECT_EQ(stringa_json("a\"b\\c\n\x01", false), "\"a\\\"b\\\\c\\u000a\\u0001\"");
    EXPECT_EQ(stringa_json("</script> & \xc3\xa8", false), "\"</script> & \xc3\xa8\"");
    // With true, the characters <, > and & are escaped too. Inside a script element a raw
    // "</script>" would end the script, even in the middle of a string.
    EXPECT_EQ(stringa_json("</script> & \xc3\xa8", true), "\"\\u003c/script\\u003e \\u0026 \xc3\xa8\"");
    // U+2028 and U+2029 are escaped even with false: JSON allows them raw, but older JavaScript
    // takes them as line ends inside a string literal.
    EXPECT_EQ(stringa_json("a\xe2\x80\xa8" "b\xe2\x80\xa9", false), "\"a\\u2028b\\u2029\"");
}

// A small JSON reader, enough to check the export's structure and values.
struct valore_json {
    char tipo = 0;  // 's' string, 'n' number, 'b' boolean, 'z' null, 'a' array, 'o' object
    std::string testo;
    // Also holds booleans, as 1 for true and 0 for false.
    double numero = 0;
    std::vector<valore_json> elementi;
    std::map<std::string, valore_json> campi;
    // at() throws on a missing key, so an absent field fails the test rather than passing as an
    // empty value.
    const valore_json& operator[](const std::string& k) const { return campi.at(k); }
    const valore_json& operator[](size_t i) const { return elementi.at(i); }
};

// A recursive reader with one position, p, shared by all its methods. A fault only sets errore and
// reading goes on, so the verdict is valid only at the end, in leggi_json. The text is held by
// reference and must outlive the reader.
struct lettore_json {
    const std::string& s;
    size_t p;
    bool errore;

    void spazi()
    {
        while (p < s.size() && (s[p] == ' ' || s[p] == '\n' || s[p] == '\r' || s[p] == '\t'))
            p++;
    }
    // Takes c only if it is the next character after blanks, and otherwise leaves it in place. The
    // same call therefore serves for required marks, where false is an error, and for optional
    // ones such as a comma.
    bool prendi(char c)
    {
        spazi();
        if (p < s.size() && s[p] == c)
            return ++p, true;
        return false;
    }
    std::string stringa()
    {
        std::string t;
        if (!prendi('"'))
            return errore = true, t;
        // Reads the characters directly and not through prendi, which would swallow the blanks
        // inside the string. JSON forbids raw control characters here, hence the test against
        // 0x20.
        while (p < s.size() && s[p] != '"') {
            unsigned char c = static_cast<unsigned char>(s[p++]);
            if (c < 0x20)
                errore = true;
            if (c != '\\') {
                t += static_cast<char>(c);
                continue;
            }
            char e = p < s.size() ? s[p++] : 0;
            // The two tables run in parallel: n is at index 5 of the first, and index 5 of the
            // second is the newline. A zero e is ruled out before the lookup because strchr would
            // also find the terminator.
            const char* semplici = "\"\\/bfnrt";
            const char* valori = "\"\\/\b\f\n\r\t";
            if (e == 'u' && p + 4 <= s.size()) {
                accoda_utf8(&t, static_cast<uint32_t>(strtoul(s.substr(p, 4).c_str(), nullptr, 16)));
                p += 4;
            } else if (e && strchr(semplici, e)) {
                t += valori[strchr(semplici, e) - semplici];
            } else {
                errore = true;
            }
        }
        // The loop stops at a quote or at the end of the text, so this fails only when the string
        // was never closed.
        if (!prendi('"'))
            errore = true;
        return t;
    }
    valore_json valore()
    {
        valore_json v;
        spazi();
        char c = p < s.size() ? s[p] : 0;
        if (c == '"') {
            v.tipo = 's', v.testo = stringa();
        } else if (prendi('[')) {
            v.tipo = 'a';
            if (!prendi(']'))
                do
                    v.elementi.push_back(valore());
                while (prendi(','));
            // For an empty array the first test has already taken the closing bracket, so a second
            // one is expected only after at least one element.
            if (!v.elementi.empty() && !prendi(']'))
                errore = true;
        } else if (prendi('{')) {
            v.tipo = 'o';
            if (!prendi('}')) {
                do {
                    std::string k = stringa();
                    if (!prendi(':'))
                        errore = true;
                    // A repeated key keeps its last value.
                    v.campi[k] = valore();
                } while (prendi(','));
                if (!prendi('}'))
                    errore = true;
            }
        } else if (s.compare(p, 4, "null") == 0) {
            v.tipo = 'z', p += 4;
        } else if (s.compare(p, 4, "true") == 0 || s.compare(p, 5, "false") == 0) {
            // The comma operator runs left to right, so the letter is read for the value before p
            // moves past the word.
            v.tipo = 'b', v.numero = s[p] == 't', p += s[p] == 't' ? 4 : 5;
        } else {
            char* fine;
            // Anything unrecognised ends up here as a number. When strtod makes no progress there
            // is no value at all, as after the comma in [1,], and errore is set.
            v.tipo = 'n', v.numero = strtod(s.c_str() + p, &fine);
            errore |= fine == s.c_str() + p;
            p = static_cast<size_t>(fine - s.c_str());
        }
        return v;
    }
};

static valore_json leggi_json(const std::string& testo, bool* valido)
{
    lettore_json l = {testo, 0, false};
    valore_json v = l.valore();
    // Blanks after the value are allowed, but anything else leaves p short of the end and makes
    // the text invalid.
    l.spazi();
    *valido = !l.errore && l.p == testo.size();
    return v;
}

// The result file's grid cells (between the blanks, "=" for solution cells)
// and its used words upper case as printed.
static void leggi_risultato(const std::string& risultato, std::vector<std::vector<std::string>>* celle,
                            std::multiset<std::string>* parole)
{
    // The first blank line ends the grid. The last row's own line end lies exactly at this
    // position, so the loop below uses <= to include that row and stops at the blank line after
    // it.
    size_t fine_griglia = risultato.find("\r\n\r\n");
    for (size_t da = 0, p; (p = risultato.find("\r\n", da)) <= fine_griglia; da = p + 2) {
        std::string riga = risultato.substr(da, p - da);
        celle->emplace_back();
        // A cell is a blank, one character and a blank, so its width depends on the character: 3
        // bytes for A, 4 for è.
        for (size_t i = 0; i + 1 < riga.size();) {  // " x " per cell
            unsigned char primo = static_cast<unsigned char>(riga[i + 1]);
            size_t lungo = static_cast<size_t>(continuazioni_utf8(primo)) + 1;
            celle->back().push_back(riga.substr(i + 1, lungo));
            i += lungo + 2;
        }
    }
    for (size_t da = fine_griglia + 4, p; (p = risultato.find("\r\n", da)) != std::string::npos; da = p + 2)
        parole->insert(maiuscole(risultato.substr(da, p - da)));
}

TEST(Esportazioni, JsonHoldsTheResultFilesGridAndWordsAndThePageHidesThePhrase)
{
    // Accented words are added in front so that two-byte letters can reach the grid and both
    // files.
    std::string dizionario;
    for (const char* w : {"citt\xc3\xa0", "perch\xc3\xa9", "caff\xc3\xa8", "virt\xc3\xb9", "per\xc3\xb2"})
        dizionario += std::string(w) + "\r\n";
    dizionario += leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", dizionario);
    std::string uscita;
    // The phrase has 12 letters, so 12 of the 100 cells are solution cells. The title holds
    // quotes, angle brackets and an ampersand to exercise the JSON and the HTML escaping at once.
    int stato = esegui_programma(cartella,
                                 "-l 10 --frase \"L'amore \xc3\xa8 cieco!\" --seme 11 --json g.json "
                                 "--html g.html --titolo 'Gioco \"<1>\" & co'",
                                 "", &uscita);
    ASSERT_EQ(stato, 0) << uscita;
    EXPECT_NE(uscita.find("\nIl gioco in JSON \xc3\xa8 nel file: g.json\n"), std::string::npos) << uscita;
    EXPECT_NE(uscita.find("\nIl gioco da risolvere nel browser \xc3\xa8 nel file: g.html\n"), std::string::npos);
    bool valido;
    valore_json j = leggi_json(leggi_file(cartella + "/g.json"), &valido);
    ASSERT_TRUE(valido);
    std::vector<std::vector<std::string>> celle;
    std::multiset<std::string> usate;
    leggi_risultato(leggi_file(cartella + "/output.txt"), &celle, &usate);

    EXPECT_EQ(j["lato"].numero, 10);
    EXPECT_EQ(j["seme"].numero, 11);
    EXPECT_EQ(j["titolo"].testo, "Gioco \"<1>\" & co");
    EXPECT_EQ(j["frase"].testo, "L'amore \xc3\xa8 cieco!");
    ASSERT_EQ(celle.size(), 10u);
    ASSERT_EQ(j["griglia"].elementi.size(), 10u);
    std::string lettere_frase_griglia;
    size_t k = 0;
    for (size_t r = 0; r < 10; r++) {
        ASSERT_EQ(celle[r].size(), 10u) << r;
        ASSERT_EQ(j["griglia"][r].elementi.size(), 10u) << r;
        for (size_t c = 0; c < 10; c++) {
            const std::string& lettera = j["griglia"][r][c].testo;
            // The result file shows a solution cell only as "=", so its letter can be checked just
            // through the phrase; the other cells must agree letter for letter.
            if (celle[r][c] != "=") {
                EXPECT_EQ(lettera, maiuscole(celle[r][c])) << r << "," << c;
                continue;
            }
            lettere_frase_griglia += lettera;
            ASSERT_LT(k, j["soluzione"].elementi.size());
            EXPECT_EQ(j["soluzione"][k][0].numero, r);
            EXPECT_EQ(j["soluzione"][k][1].numero, c);
            k++;
        }
    }
    EXPECT_EQ(lettere_frase_griglia, "LAMORE\xc3\x88" "CIECO");
    EXPECT_EQ(j["soluzione"].elementi.size(), k);

    // Pairs here are (row step, column step), the reverse of passo_x and passo_y, because the JSON
    // gives rows first.
    std::map<std::string, std::pair<int, int>> passi = {
        {"N", {-1, 0}}, {"NE", {-1, 1}}, {"E", {0, 1}},  {"SE", {1, 1}},
        {"S", {1, 0}},  {"SO", {1, -1}}, {"O", {0, -1}}, {"NO", {-1, -1}}};
    std::multiset<std::string> elencate;
    for (const valore_json& p : j["parole"].elementi) {
        const std::string& w = p["parola"].testo;
        elencate.insert(w);
        EXPECT_EQ(p["tema"].tipo, 'b');
        // Must stop the test, since looking up an unknown name in passi would insert a zero step
        // and read the first cell over and over.
        ASSERT_EQ(passi.count(p["direzione"].testo), 1u) << w;
        std::pair<int, int> s = passi[p["direzione"].testo];
        std::string letto;
        // Rereads the word from the JSON alone. With SO from row 2, column 5, the letter at i = 2
        // is in row 4, column 3; at() throws if a step leaves the grid.
        for (int i = 0; i < p["lunghezza"].numero; i++)
            letto += j["griglia"].elementi.at(static_cast<size_t>(p["riga"].numero + s.first * i))
                         .elementi.at(static_cast<size_t>(p["colonna"].numero + s.second * i))
                         .testo;
        EXPECT_EQ(letto, w) << p["direzione"].testo;
    }
    // The list may leave out a word read at a second place; every listed word is a used one.
    for (const std::string& w : elencate)
        EXPECT_EQ(usate.count(w), 1u) << w;
    EXPECT_LE(elencate.size(), usate.size());

    std::string pagina = leggi_file(cartella + "/g.html");
    // The page may give the phrase in none of these forms: as typed, in capitals, without its
    // first word, or as bare letters.
    for (const char* segreto : {"L'AMORE", "L'amore", "AMORE \xc3\x88 CIECO", "amore \xc3\xa8 cieco",
                                "LAMORE\xc3\x88" "CIECO", "Lamore\xc3\xa8" "cieco"})
        EXPECT_EQ(pagina.find(segreto), std::string::npos) << segreto;
    EXPECT_EQ(pagina.find("@@"), std::string::npos);
    EXPECT_NE(pagina.find("<title>Gioco &quot;&lt;1&gt;&quot; &amp; co</title>"), std::string::npos);
    EXPECT_EQ(pagina.find("src="), std::string::npos);
    EXPECT_EQ(pagina.find("<1>"), std::string::npos) << "the title is escaped in the data too";
}

TEST(Esportazioni, WithoutAPhraseTheSolutionCellsAreEmptyAndNothingElseIsWritten)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    std::string uscita;
    ASSERT_EQ(esegui_programma(cartella, "-l 7 -s 3 --seme 5 --json g.json", "", &uscita), 0) << uscita;
    bool valido;
    valore_json j = leggi_json(leggi_file(cartella + "/g.json"), &valido);
    ASSERT_TRUE(valido);
    // A missing phrase is written as null, not as an empty string, while the title falls back to
    // its default.
    EXPECT_EQ(j["frase"].tipo, 'z');
    EXPECT_EQ(j["titolo"].testo, "Crucipuzzle");
    ASSERT_EQ(j["soluzione"].elementi.size(), 3u);
    for (const valore_json& c : j["soluzione"].elementi)
        EXPECT_EQ(j["griglia"][static_cast<size_t>(c[0].numero)][static_cast<size_t>(c[1].numero)].testo, "");
    EXPECT_EQ(leggi_file(cartella + "/g.html"), "");
}

// The entries of a folder, "." and ".." apart.
static int voci_cartella(const std::string& cartella)
{
    int n = 0;
    DIR* d = opendir(cartella.c_str());
    // If the folder cannot be opened, d is null, the loop never starts and the count is 0.
    while (dirent* e = d ? readdir(d) : nullptr)
        n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    if (d)
        closedir(d);
    return n;
}

TEST(Scrittura, AWholeFileReplacesTheOldOnlyOnceComplete)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso, nome = cartella + "/g.html";
    const std::string contenuto(5000, 'x');
    struct caso {
        std::string percorso;
        // Bytes that may be written before writing fails; -1 lifts the limit. The cases are a
        // missing folder, failure at once, and failure one byte short of the 5000.
        long limite;
    } casi[] = {{cartella + "/manca/g.html", -1}, {nome, 0}, {nome, 4999}};
    for (const caso& c : casi) {
        scrivi_file(nome, "vecchio");
        limite_scrittura = c.limite;
        EXPECT_EQ(scrivi_file_intero(c.percorso.c_str(), contenuto), 0) << c.percorso << c.limite;
        // The limit is a global, so it is lifted at once; annulla_uscite then drops whatever the
        // failed write left pending, and only the old file may remain.
        limite_scrittura = -1;
        annulla_uscite();
        EXPECT_EQ(leggi_file(nome), "vecchio");
        EXPECT_EQ(voci_cartella(cartella), 1) << "a temporary file is left";
    }
    // The mask is fixed because the mode checked below depends on it: 0666 without the bits of 022
    // is 0644. The caller's mask is put back afterwards.
    mode_t maschera = umask(022);
    limite_scrittura = 5000;
    // Success here means only that the content is written in full. The old file stays until
    // conferma_uscite puts the new one in its place.
    EXPECT_EQ(scrivi_file_intero(nome.c_str(), contenuto), 1);
    limite_scrittura = -1;
    EXPECT_EQ(leggi_file(nome), "vecchio") << "in place only once the run's outputs are confirmed";
    EXPECT_EQ(conferma_uscite(), 1);
    umask(maschera);
    EXPECT_EQ(leggi_file(nome), contenuto);
    struct stat st;
    ASSERT_EQ(stat(nome.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(voci_cartella(cartella), 1);
}

TEST(GiocoSenzaAccenti, EachAccentedLetterGivesItsBaseAndOthersStay)
{
    // Each pair is a code point and the expected result. The values sit at the edges of the range:
    // ſ (0x17F) is the last of Latin Extended-A and gives s, while 0x180, just past it, stays.
    const uint32_t casi[][2] = {{0xC8, 'E'}, {0xE8, 'e'}, {0xD2, 'O'}, {0xC7, 'C'}, {0xFF, 'y'}, {0xDD, 'Y'},
                                {0x160, 'S'}, {0x142, 'l'}, {0x17F, 's'}, {0x130, 'I'},
                                // Letters of their own, and what is no letter, stay.
                                {0xC6, 0xC6}, {0xD8, 0xD8}, {0xDF, 0xDF}, {0xD7, 0xD7}, {0x14A, 0x14A},
                                {'A', 'A'}, {0x180, 0x180}};
    for (const auto& c : casi)
        EXPECT_EQ(lettera_piana(c[0]), c[1]) << std::hex << c[0];
}

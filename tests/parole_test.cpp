// The setter's words: encodings of the word lists, lengths, directions,
// exclusions and theme words, through the front end's steps and the program.
#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/uscite/esporta.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/regole/gioco.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/regole/rifinitura.h"
#include "dorvelta/vocabolario/scelte.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/vocabolario/utf8.h"
#include "dorvelta/regole/vincoli.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

static std::string dizio_txt()
{
    return leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
}

// The default dictionary as built, else the bundled one.
static std::string dizionario_grande()
{
    std::string d = leggi_file(DORVELTA_BUILD_DIR "/" DIZIONARIO_DATI);
    return d.empty() ? dizio_txt() : d;
}

// The bytes are the ones stored for the grid, one per letter, so an accented letter is a single
// byte here and not UTF-8. A word whose length was set to 0 because it cannot be placed comes back
// as an empty string.
static std::string parola_di(unsigned int w)
{
    return std::string(lettere_di(w), static_cast<size_t>(lunghezza[w]));
}

// A run in this process as the program makes it: the options (files named
// relative to a scratch folder holding the dictionary and `altri` files),
// then loading, the setter's choices, the search. Keeps the console.
namespace {
// The results of a run stay in the program's globals (griglia, parolausata, parole_tema, gioco),
// not in this object, which keeps the folder, the console and the outcome. A second corsa replaces
// that state even while the first is alive, so a test must read or copy what it needs before
// building the next one.
struct corsa {
    cartella_provvisoria cartella;
    std::string console;
    int pronta = 0;     // the table was readied
    int riuscita = 0;   // esegui_generazione's result
    std::vector<std::string> parole = {"dorvelta"};  // the command line, alive as long as the options point into it

    // `lato` and `celle` are the side and the size of the solution, and `seme_prova` fixes the
    // draws. The files in `altri` are pairs of name and contents. A failed loading or search is
    // not reported here: the caller checks `pronta` or `riuscita`.
    corsa(const std::string& argomenti, const std::string& dizionario, int lato, int celle,
          unsigned int seme_prova, const std::vector<std::pair<std::string, std::string>>& altri = {})
    {
        std::string nome = cartella.percorso + "/dizio.txt";
        scrivi_file(nome, dizionario);
        for (const auto& f : altri)
            scrivi_file(cartella.percorso + "/" + f.first, f.second);
        std::string resto = argomenti;
        // Cuts the text at single spaces: "-l 6" gives "-l" for da 0 and a 2, then "6" from da 3
        // to the end. An empty text adds nothing and leaves just the program name. There is no
        // quoting, and two spaces in a row would make an empty argument.
        for (size_t da = 0; da < resto.size();) {
            size_t a = resto.find(' ', da);
            if (a == std::string::npos)
                a = resto.size();
            std::string p = resto.substr(da, a - da);
            // A full stop anywhere marks the argument as a file, so "no.txt" gets the scratch
            // folder in front while "facile" and "7" pass as they are. An option value with a stop
            // in it would be changed too.
            if (p.find('.') != std::string::npos)  // a file name
                p = cartella.percorso + "/" + p;
            parole.push_back(p);
            da = a + 1;
        }
        // The pointers are taken in a second pass, once `parole` has stopped growing: a push_back
        // can move the strings, and short ones carry their characters inside themselves, so
        // pointers taken earlier would dangle.
        std::vector<char*> argv;
        for (std::string& p : parole)
            argv.push_back(&p[0]);
        int argc = static_cast<int>(argv.size());
        char** v = argv.data();
        EXPECT_EQ(leggi_opzioni(&argc, &v), -1) << argomenti;
        // The capture starts after the options are read, so `console` holds what loading,
        // preparation and search print. It has to be closed below on the failing path as well,
        // which is why the search sits in an if rather than behind an early return.
        testing::internal::CaptureStdout();
        FILE* f = fopen(nome.c_str(), "rb");
        // Set after the options, so the side is `lato` even when the text has its own -l. The
        // tests that pass -l give the same number twice.
        imposta_dimensione(lato);
        imposta_soluzione(celle);
        // The steps run in this order and the chain stops at the first that fails, leaving
        // `riuscita` at 0.
        pronta = carica_dizionario(nome.c_str(), f) && prepara_scelte() && scelte_per_lato() &&
                 prepara_ricerca();
        if (pronta) {
            // Seeded as the last thing before the search, so that its draws start from the same
            // point for the same seed, whatever the preparation did.
            semina(seme_prova);
            riuscita = esegui_generazione();
        }
        console = testing::internal::GetCapturedStdout();
    }

    // The result file, written now.
    std::string risultato()
    {
        std::string uscita = cartella.percorso + "/output.txt";
        // `output` now points into a local string, so it must go back to the literal before this
        // method returns, or it would be left pointing at freed memory. The file is written from
        // the globals as they stand, hence before any other corsa is built.
        output = uscita.c_str();
        testing::internal::CaptureStdout();
        EXPECT_EQ(scrivi_risultato((cartella.percorso + "/dizio.txt").c_str()), 1);
        testing::internal::GetCapturedStdout();
        output = "output.txt";
        return leggi_file(uscita);
    }
};
}  // namespace

// Every word in the grid: its number, and the path it lies on.
struct posata {
    unsigned int w;
    // First cell, direction and number of letters. Directions run clockwise from north: 0 is N, 2
    // is E, 4 is S and 6 is O, with the diagonals on the odd numbers.
    int x, y, d, n;
};

// Goes through the dictionary by number, so the words come in dictionary order and not in the
// order they were laid. A used word with no path fails the test and is still returned with n at 0,
// which lettere_su turns into an empty string.
static std::vector<posata> posate()
{
    std::vector<posata> tutte;
    for (unsigned int w = 0; w < numeroparole; w++) {
        posata p = {w, 0, 0, 0, 0};
        if (parolausata[w]) {
            EXPECT_TRUE(indice_percorso(static_cast<int>(w), &p.x, &p.y, &p.d, &p.n)) << w;
            tutte.push_back(p);
        }
    }
    return tutte;
}

// The letters the grid holds along the path.
static std::string lettere_su(const posata& p)
{
    std::string s;
    int x = p.x, y = p.y;
    // The cell is read before the step, so the position reached after the last letter, which may
    // lie outside the grid, is not read.
    for (int i = 0; i < p.n; i++, avanza(&x, &y, p.d))
        s += static_cast<char>(griglia[x][y]);
    return s;
}

TEST(Codifiche, GuessFromTheBytes)
{
    // The guess is for the whole list, not line by line. In the last case the first line is good
    // UTF-8, but the lone 0xA0 in the second rules UTF-8 out; as 0xA0 is no Latin-1 letter either,
    // code page 437 is what remains. One such byte outweighs an 0xE9 that Latin-1 would accept.
    struct caso {
        const char* nome;
        std::string testo;
        int attesa;
    } casi[] = {
        {"plain ASCII", "casa\r\nalbero\r\n", CODIFICA_ASCII},
        {"UTF-8", "citt\xc3\xa0\r\n", CODIFICA_UTF8},
        {"UTF-8 capitals", "CITT\xc3\x80\r\n", CODIFICA_UTF8},
        {"Latin-1 accents", "citt\xe0\r\nperch\xe9\r\nSCI\xd2\r\n", CODIFICA_LATIN1},
        {"code page 437 accents", "citt\x85\r\nperch\x82\r\n", CODIFICA_CP437},
        {"code page 437 and Latin-1 bytes", "citt\x85\r\nperch\xe9\r\n", CODIFICA_CP437},
        {"bytes 0xA0 to 0xBF are no Latin-1 letters", "ni\xa4o\r\nperch\xe9\r\n", CODIFICA_CP437},
        {"broken UTF-8 with a continuation byte", "citt\xc3\xa0\r\nx\xa0\r\n", CODIFICA_CP437},
    };
    for (const caso& c : casi)
        EXPECT_EQ(indovina_codifica(reinterpret_cast<const unsigned char*>(c.testo.data()),
                                    c.testo.size()),
                  c.attesa)
            << c.nome;
}

TEST(Codifiche, CapitalsUtf8ListKeepsItsAccentedWords)
{
    // Code page 437 has no À È Ì Ò Ù: in the grid they are the lower-case letters.
    std::string dizionario = "CITT\xc3\x80\r\nPERCH\xc3\x89\r\nCAFF\xc3\x88\r\nVIRT\xc3\x99\r\n"
                             "PER\xc3\x92\r\nCOS\xc3\x8c\r\n";
    // The six accented words go in front of the bundled list so that their numbers are 0 to 5,
    // which the loops below rely on.
    corsa c("-l 6", dizionario + dizio_txt(), 6, 3, 7);
    ASSERT_TRUE(c.riuscita);
    EXPECT_EQ(codifica_dizionario, CODIFICA_UTF8);
    EXPECT_NE(c.console.find("\nIl dizionario è letto come UTF-8.\n"), std::string::npos);
    // Plain letters keep their capitals while the accented ones become the lower-case bytes of
    // code page 437, so À is stored as 0x85 and É as 0x82.
    const char* attese[] = {"CITT\x85", "PERCH\x82", "CAFF\x8a", "VIRT\x97", "PER\x95", "COS\x8d"};
    for (unsigned int w = 0; w < 6; w++)
        EXPECT_EQ(parola_di(w), attese[w]) << w;
    // The page shows them in capitals.
    componi_gioco();
    std::set<std::string> sulla_pagina;
    for (const parola_gioco& p : gioco.parole)
        sulla_pagina.insert(p.parola);
    // The search chooses which words go in, so a word it left out is skipped and not counted as
    // missing.
    for (unsigned int w = 0; w < 6; w++) {
        if (!parolausata[w])
            continue;
        // Finds line w of the UTF-8 source by passing w line ends, then takes it up to its
        // carriage return. For w = 1 that is "PERCH\xc3\x89", which is the form the page must
        // show, with the capital accent back.
        size_t da = 0;
        for (unsigned int k = 0; k < w; k++)
            da = dizionario.find('\n', da) + 1;
        EXPECT_TRUE(sulla_pagina.count(dizionario.substr(da, dizionario.find('\r', da) - da))) << w;
    }
    EXPECT_EQ(lettera_stampata(0x85), "\xc3\x80");
    EXPECT_EQ(lettera_stampata(0x97), "\xc3\x99");
}

TEST(Codifiche, Latin1ListOnAPlainCommandLineKeepsTheConsoleAsItWas)
{
    // Read the same way, but with no option given the console says nothing new.
    const std::string accentate = "citt\xe0\r\nperch\xe9\r\nvirt\xf9\r\n";
    // With an empty command line the Latin-1 guess is still made and used; what changes is that it
    // is not announced, unlike the run with -l in the next test.
    corsa semplice("", accentate + dizio_txt(), 7, 4, 21);
    ASSERT_TRUE(semplice.riuscita);
    EXPECT_EQ(codifica_dizionario, CODIFICA_LATIN1);
    EXPECT_EQ(semplice.console.find("letto come"), std::string::npos) << semplice.console;
}

TEST(Codifiche, Latin1ListReadAsItsBytesAndPrintedRight)
{
    const std::string accentate = "citt\xe0\r\nperch\xe9\r\nSCI\xd2\r\nvirt\xf9\r\ncaff\xe8\r\n";
    corsa latina("-l 7", accentate + dizio_txt(), 7, 4, 21);
    ASSERT_TRUE(latina.riuscita);
    EXPECT_EQ(codifica_dizionario, CODIFICA_LATIN1);
    EXPECT_EQ(dizionario_utf8, 0);
    EXPECT_NE(latina.console.find("\nIl dizionario è letto come Latin-1 (ISO 8859-1).\n"),
              std::string::npos);
    EXPECT_EQ(parola_di(0), "citt\xe0");
    EXPECT_EQ(lettera_stampata(0xe0), "\xc3\x80");  // À, not the α of code page 437
    EXPECT_EQ(lettera_stampata(0xd2), "\xc3\x92");  // Ò, not ╥
    componi_gioco();
    // 0xF2 is ò in Latin-1 and ≥ in code page 437, so a ≥ on the page would mean that the bytes
    // were printed with the wrong table.
    for (const parola_gioco& p : gioco.parole)
        EXPECT_EQ(p.parola.find("\xe2\x89\xa5"), std::string::npos) << p.parola;  // no ≥
    // Taken before the second run is built, since that run overwrites the grid and lists this file
    // is written from.
    std::string risultato = latina.risultato();

    // Read byte for byte as code page 437 the run is the same, bytes and draws.
    corsa byte("-l 7 --codifica cp437", accentate + dizio_txt(), 7, 4, 21);
    ASSERT_TRUE(byte.riuscita);
    // Both readings keep the dictionary's bytes as they are, so words, lengths and draws agree and
    // the files match byte for byte. The difference shows when a letter is printed: 0xE0 is À in
    // one and α in the other.
    EXPECT_EQ(byte.risultato(), risultato);
    EXPECT_EQ(lettera_stampata(0xe0), "\xce\xb1");  // the α of code page 437
}

TEST(Codifiche, GivenEncodingOverridesTheGuess)
{
    struct caso {
        const char* opzione;
        std::string testo;
        int codifica;
        // The length of word 0, counted in grid letters, or 0 when the word cannot be placed.
        // "citt\xc3\xa0" is six bytes: read one byte per letter it has length 6, although it is a
        // five-letter word in UTF-8.
        int lunghezza_prima;
    } casi[] = {
        {"--codifica cp437", "citt\xc3\xa0\r\n", CODIFICA_CP437, 6},   // two bytes, two letters
        {"--codifica latin1", "citt\xc3\xa0\r\n", CODIFICA_LATIN1, 6},
        {"--codifica utf8", "citt\xe0\r\n", CODIFICA_UTF8, 0},          // not UTF-8: never placed
        {"--codifica latin1", "citt\xe0\r\n", CODIFICA_LATIN1, 5},
        {"--codifica latin1", "citt\x85\r\n", CODIFICA_LATIN1, 0},  // a C1 control: never placed
    };
    for (const caso& c : casi) {
        // What matters is how the list was read, so the run gets a single attempt and its success
        // is not required. Word 0 may even be longer than the side of 5: its length is recorded
        // all the same.
        corsa r(std::string("-l 5 --tentativi 1 ") + c.opzione, c.testo + dizio_txt(), 5, 1, 3);
        EXPECT_EQ(codifica_dizionario, c.codifica) << c.opzione;
        EXPECT_EQ(lunghezza[0], c.lunghezza_prima) << c.opzione;
        EXPECT_NE(r.console.find(std::string("letto come ") + nome_codifica(c.codifica)),
                  std::string::npos)
            << c.opzione;
    }
}

TEST(Codifiche, CodePage437DictionaryIsReadSilentlyAsAlways)
{
    // An option is given here, so silence is not due to a bare command line as in the Latin-1 test
    // above: code page 437, when guessed, is not announced.
    corsa c("-l 6", "citt\x85\r\n" + dizio_txt(), 6, 2, 5);
    ASSERT_TRUE(c.riuscita);
    EXPECT_EQ(codifica_dizionario, CODIFICA_CP437);
    EXPECT_EQ(c.console.find("letto come"), std::string::npos);
    EXPECT_EQ(parola_di(0), "citt\x85");
}

TEST(Vincoli, LengthsAskedForAreTheOnlyOnesLaid)
{
    // Six letters and more need the large dictionary: the small one has too few.
    struct caso {
        const char* opzioni;
        // Both bounds are given even where the option sets one of them: without --massima the
        // longest word is the side, 9, and without --minima the shortest has 4 letters.
        int minima, massima;
        std::string dizionario;
    } casi[] = {
        {"--minima 6", 6, 9, dizionario_grande()},
        {"--massima 5", 4, 5, dizio_txt()},
        {"--minima 5 --massima 6", 5, 6, dizio_txt()},
    };
    for (const caso& c : casi)
        for (unsigned int seme_prova : {1u, 2u, 3u}) {
            // Asking for a JSON adds the step that mends words read twice, which may lay other
            // words, so the limits are checked on the grid after it.
            corsa r(c.opzioni + std::string(" --json g.json"), c.dizionario, 9, 5, seme_prova);
            ASSERT_TRUE(r.riuscita) << c.opzioni << " " << seme_prova;
            for (const posata& p : posate()) {
                EXPECT_GE(p.n, c.minima) << c.opzioni << " " << parola_di(p.w);
                EXPECT_LE(p.n, c.massima) << c.opzioni << " " << parola_di(p.w);
            }
        }
}

TEST(Vincoli, DirectionsAskedForAreTheOnlyOnesTaken)
{
    // Each mask has bit d set for direction d. "E,S" is 1 << 2 | 1 << 4 = 20, the same as
    // "facile", and "n,O" shows that case does not matter. The letters are the Italian ones, O for
    // west.
    struct caso {
        const char* valore;
        unsigned int direzioni;
    } casi[] = {
        {"facile", 1u << 2 | 1u << 4},
        {"medio", 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4},
        {"E,S", 1u << 2 | 1u << 4},
        {"n,O", 1u << 0 | 1u << 6},
        {"SO,NO,SE", 1u << 5 | 1u << 7 | 1u << 3},
    };
    for (const caso& c : casi) {
        EXPECT_EQ(leggi_direzioni(c.valore), c.direzioni) << c.valore;
        for (unsigned int seme_prova : {4u, 9u}) {
            // The JSON asked for brings the mending of words read twice, which keeps to them too.
            corsa r(std::string("--direzioni ") + c.valore + " --json g.json", dizio_txt(), 8, 4,
                    seme_prova);
            ASSERT_TRUE(r.riuscita) << c.valore;
            // The shift binds before the &, so this reads bit p.d of the mask. With "facile", 20
            // >> 2 is 5, whose last bit is 1, and east passes; 20 >> 3 is 2, whose last bit is 0,
            // and south-east fails.
            for (const posata& p : posate())
                EXPECT_TRUE(c.direzioni >> p.d & 1) << c.valore << " " << nome_direzione(p.d);
        }
    }
    // 0 stands for a value that is refused. An empty item spoils the whole list, names must be the
    // short ones, and a preset cannot be mixed with single directions.
    for (const char* male : {"", "E,", "E,,S", "EST", "facile,E", "SW"})
        EXPECT_EQ(leggi_direzioni(male), 0u) << male;
}

// The whole state a run leaves: grid, lists and flags.
static std::vector<unsigned char> stato_della_corsa()
{
    // sizeof counts bytes while the pointer moves by elements, so these two ranges are right as
    // long as the cells of both grids are one byte wide. griglia_parole is cast to bytes for that
    // reason. The arrays are copied whole, cells beyond the current side included, so leftovers
    // from an earlier run would show as a difference.
    std::vector<unsigned char> s(&griglia[0][0], &griglia[0][0] + sizeof griglia);
    s.insert(s.end(), &griglia_numero[0][0], &griglia_numero[0][0] + sizeof griglia_numero);
    const unsigned char* liste = reinterpret_cast<const unsigned char*>(griglia_parole);
    s.insert(s.end(), liste, liste + sizeof griglia_parole);
    s.insert(s.end(), parolausata, parolausata + numeroparole);
    return s;
}

TEST(Vincoli, DifficileIsTheSearchAsAlways)
{
    for (unsigned int seme_prova : {3u, 30u}) {
        corsa solita("", dizio_txt(), 8, 5, seme_prova);
        std::vector<unsigned char> attesa = stato_della_corsa();
        // The next draw after the run tells whether both searches used up the same amount of
        // chance: equal grids with a different next number would mean an extra or a missing draw.
        // It must be taken before the next corsa seeds again.
        int prossimo = casuale();
        corsa difficile("--direzioni difficile", dizio_txt(), 8, 5, seme_prova);
        EXPECT_TRUE(stato_della_corsa() == attesa) << seme_prova;
        EXPECT_EQ(casuale(), prossimo) << seme_prova;
    }
}

TEST(Vincoli, RestrictedRunsMatchThePlainScan)
{
    for (const char* opzioni : {"--direzioni facile --minima 5", "--massima 6 --direzioni N,SE,O"})
        for (unsigned int seme_prova : {2u, 12u}) {
            // The switch is global and is read by the run inside the constructor, so it is set
            // before and put back to 0 before the second run. No ASSERT stands between the two, so
            // a failure cannot leave the plain scan on for later tests.
            ricerca_lineare = 1;
            corsa piano(opzioni, dizio_txt(), 8, 4, seme_prova);
            std::vector<unsigned char> atteso = stato_della_corsa();
            int prossimo = casuale();
            ricerca_lineare = 0;
            corsa veloce(opzioni, dizio_txt(), 8, 4, seme_prova);
            EXPECT_EQ(veloce.console, piano.console) << opzioni << " " << seme_prova;
            EXPECT_TRUE(stato_della_corsa() == atteso) << opzioni << " " << seme_prova;
            EXPECT_EQ(casuale(), prossimo) << opzioni << " " << seme_prova;
        }
}

TEST(Escludi, ExcludedWordsAreNeverUsed)
{
    // The list's case and encoding need not be the dictionary's.
    const std::string esclusi = "ACQUA\nAmico\r\n  anello \nCITT\xc3\x80\n\narte\nnonparola\n";
    // Written in the dictionary's own case and bytes, as lettere_su returns them: città ends in
    // 0x85 here and in \xc3\x80 in the list.
    const std::set<std::string> tolte = {"acqua", "amico", "anello", "citt\x85", "arte"};
    for (unsigned int seme_prova : {1u, 2u, 3u, 4u}) {
        corsa r("--escludi no.txt", "citt\x85\r\n" + dizio_txt(), 7, 3, seme_prova, {{"no.txt", esclusi}});
        ASSERT_TRUE(r.riuscita);
        EXPECT_NE(r.console.find("\nParole del dizionario escluse: 5.\n"), std::string::npos)
            << r.console;
        EXPECT_NE(r.console.find("\nIl file \"" + r.cartella.percorso + "/no.txt\" è letto come UTF-8.\n"),
                  std::string::npos);
        EXPECT_EQ(lunghezza[0], 0);  // "citt\x85", left out by its UTF-8 capitals
        for (const posata& p : posate())
            EXPECT_FALSE(tolte.count(lettere_su(p))) << lettere_su(p);
    }
}

// The order counts: parole_tema must keep it, and the result file must begin with the first two.
// None of these words reads inside another, or it would be left out and the total would not be 20.
static const char* const CUCINA[] = {
    "pentola", "padella", "mestolo", "forchetta", "coltello", "cucchiaio", "tegame", "fornello",
    "scolapasta", "tagliere", "grattugia", "frullino", "bicchiere", "tovaglia", "caraffa",
    "zuppiera", "teiera", "saliera", "piatto", "frigorifero"};

static std::string tema_cucina()
{
    std::string s;
    for (const char* p : CUCINA)
        s += std::string(p) + "\n";
    return s;
}

TEST(Tema, TwentyWordsOnFifteenEachOnceListedFirst)
{
    const std::string dizionario = dizionario_grande();
    for (unsigned int seme_prova : {1u, 2u, 3u}) {
        corsa r("--tema cucina.txt", dizionario, 15, 10, seme_prova, {{"cucina.txt", tema_cucina()}});
        ASSERT_TRUE(r.riuscita) << seme_prova;
        ASSERT_EQ(parole_tema.size(), 20u);
        // A multiset, so that a word laid twice counts 2; a set would hide it. The dictionary may
        // hold some of these words as well.
        std::multiset<std::string> in_griglia;
        for (const posata& p : posate()) {
            // The grid still holds every word's letters on its path: a theme
            // word was never overwritten.
            EXPECT_EQ(lettere_su(p), parola_di(p.w));
            in_griglia.insert(lettere_su(p));
        }
        for (size_t k = 0; k < 20; k++) {
            EXPECT_TRUE(parolausata[parole_tema[k]]) << CUCINA[k];
            EXPECT_EQ(parola_di(parole_tema[k]), CUCINA[k]);
            EXPECT_EQ(in_griglia.count(CUCINA[k]), 1u) << CUCINA[k];  // once: not again from the dictionary
        }
        componi_gioco();
        ASSERT_GT(gioco.parole.size(), 20u);
        std::set<std::string> prime;
        for (size_t i = 0; i < gioco.parole.size(); i++) {
            EXPECT_EQ(gioco.parole[i].tema, i < 20) << i;
            if (i < 20)
                prime.insert(gioco.parole[i].parola);
        }
        EXPECT_TRUE(prime.count("SCOLAPASTA"));
        EXPECT_TRUE(prime.count("FRIGORIFERO"));
        // The result file lists them first too, after the grid.
        std::string risultato = r.risultato();
        // The first empty line closes the grid, and the 4 skips the two line ends found. The 18
        // characters compared are two words of 7 letters with 2 bytes of line end each.
        size_t dopo = risultato.find("\r\n\r\n") + 4;
        EXPECT_EQ(risultato.substr(dopo, 18), "pentola\r\npadella\r\n");
    }
}

TEST(Tema, WordsThatCanNeverGoInAreNamedBeforeTheSearch)
{
    // On a side of 8, "salumeria" has 9 letters. "Casa" repeats "CASA" and is dropped without
    // being named below. "asor" is "rosa" backwards, and since words may run either way it would
    // be read in the same cells. Of the nine words three remain: casa, pane and rosa.
    const std::string tema =
        "CASA\nsalumeria\nc\xc5\x93ur\nauto2\n\n  pane\r\nCasa\nrosa\nrosario\nasor\n";
    corsa r("--tema tema.txt", dizio_txt(), 8, 4, 6, {{"tema.txt", tema}});
    ASSERT_TRUE(r.riuscita);
    size_t ricerca = r.console.find("Sto cercando");
    for (const char* nome : {"\"salumeria\" (è più lunga del lato, 8)",
                             "\"c\xc5\x93ur\" (ha una lettera che la griglia non ha)",
                             "\"auto2\" (ha caratteri che non sono lettere)",
                             "\"rosario\" (vi si legge dentro \"rosa\")",
                             "\"asor\" (si legge dentro \"rosa\")"}) {
        size_t dove = r.console.find(std::string("\nParola del tema lasciata fuori: ") + nome);
        EXPECT_NE(dove, std::string::npos) << nome << r.console;
        EXPECT_LT(dove, ricerca) << nome;
    }
    // In the dictionary's case, each once.
    ASSERT_EQ(parole_tema.size(), 3u);
    EXPECT_EQ(parola_di(parole_tema[0]), "casa");
    EXPECT_EQ(parola_di(parole_tema[1]), "pane");
    // Of two words one of which reads inside the other, the one listed first stays.
    EXPECT_EQ(parola_di(parole_tema[2]), "rosa");
}

TEST(Tema, ThemeWordsTakeTheDictionarysCaseAndAccents)
{
    std::string maiuscolo;
    // Runs from one line end to the next and copies each line with its own, so text after the last
    // line end would be dropped. The list is in capitals so that the theme's lower-case words have
    // to change case to match it.
    for (size_t da = 0, a; (a = dizio_txt().find('\n', da)) != std::string::npos; da = a + 1)
        for (size_t i = da; i <= a; i++)
            maiuscolo += static_cast<char>(toupper(static_cast<unsigned char>(dizio_txt()[i])));
    corsa r("--tema tema.txt", maiuscolo, 7, 3, 8, {{"tema.txt", "citt\xc3\xa0\nPerch\xc3\xa9\n"}});
    ASSERT_TRUE(r.riuscita);
    ASSERT_EQ(parole_tema.size(), 2u);
    EXPECT_EQ(parola_di(parole_tema[0]), "CITT\x85");  // code page 437: accents stay lower case
    EXPECT_EQ(parola_di(parole_tema[1]), "PERCH\x82");
}

TEST(Tema, TooManyForTheSideEndsWithAMessage)
{
    cartella_provvisoria provvisoria;
    std::string tema;
    for (const char* p : {"pentola", "padella", "mestolo", "saliera", "caraffa", "tazzina",
                          "forbice", "spatola", "mortaio", "vassoio", "bollito", "arrosto",
                          "ravioli", "lasagne", "tortino", "polenta"})
        tema += std::string(p) + "\n";  // 112 letters for 46 cells
    scrivi_file(provvisoria.percorso + "/dizio.txt", dizio_txt());
    scrivi_file(provvisoria.percorso + "/tema.txt", tema);
    std::string uscita;
    // Run as a separate program, since the exit status and the missing result file are part of
    // what is checked. leggi_file gives an empty string for a file that was not written.
    int stato = esegui_programma(provvisoria.percorso, "-l 7 -s 3 --seme 1 --tema tema.txt", "",
                                 &uscita, 30);
    EXPECT_EQ(stato, 1) << uscita;
    EXPECT_NE(uscita.find("\nLe parole del tema non entrano tutte in un quadrato di lato 7: "),
              std::string::npos)
        << uscita;
    EXPECT_EQ(leggi_file(provvisoria.percorso + "/output.txt"), "");
}

// A theme none of whose words can go in fails the run: a puzzle without its theme is not the one asked.
TEST(Tema, NoWordOfTheThemeCanGoInEndsWithAMessage)
{
    cartella_provvisoria provvisoria;
    scrivi_file(provvisoria.percorso + "/dizio.txt", dizio_txt());
    const struct {
        const char* descrizione;
        const char* tema;
    } casi[] = {
        {"all longer than the side", "lunghissima\nprecipitevolissimevolmente\n"},
        {"none of letters", "12 34\n!!!\n"},
        {"no line at all", ""},
        {"longer or not letters", "mare 2\nscogliera\n"},
    };
    for (const auto& c : casi) {
        scrivi_file(provvisoria.percorso + "/tema.txt", c.tema);
        std::string uscita;
        int stato = esegui_programma(provvisoria.percorso, "-l 7 -s 3 --seme 1 --tema tema.txt", "",
                                     &uscita, 30);
        EXPECT_EQ(stato, 1) << c.descrizione << uscita;
        EXPECT_NE(uscita.find("\nNessuna parola del tema \"tema.txt\" può entrare nel gioco.\n"),
                  std::string::npos)
            << c.descrizione << uscita;
        EXPECT_EQ(uscita.find("Trovato!"), std::string::npos) << c.descrizione;
        EXPECT_EQ(leggi_file(provvisoria.percorso + "/output.txt"), "") << c.descrizione;
    }
}

TEST(Tema, ThemeInOneLineThroughTheProgram)
{
    cartella_provvisoria provvisoria;
    scrivi_file(provvisoria.percorso + "/dizio.txt", dizio_txt());
    scrivi_file(provvisoria.percorso + "/mare.txt", "onda\nspiaggia\nconchiglia\nvela\n");
    std::string uscita;
    int stato = esegui_programma(provvisoria.percorso,
                                 "-l 12 -s 8 --seme 4 --tema mare.txt --direzioni medio", "",
                                 &uscita);
    ASSERT_EQ(stato, 0) << uscita;
    std::string risultato = leggi_file(provvisoria.percorso + "/output.txt");
    // Twelve grid lines of 38 bytes, line ends included, and the 2 bytes of the empty line put the
    // list at offset 458. The four words take 6 + 10 + 12 + 6 = 34 bytes with their line ends, in
    // the order of the theme file and not by length.
    EXPECT_EQ(risultato.substr(12 * 38 + 2, 34), "onda\r\nspiaggia\r\nconchiglia\r\nvela\r\n");
}

TEST(Tema, OptionErrors)
{
    cartella_provvisoria provvisoria;
    scrivi_file(provvisoria.percorso + "/dizio.txt", dizio_txt());
    // Wrong values, limits that contradict each other or the side, empty names, and a list that is
    // also a file to be written: "output.txt" is the result file even when no option names it.
    // They all end with status 2 and nothing on standard output.
    for (const char* c : {"--minima 3", "--massima 21", "--minima 7 --massima 5", "--minima x",
                          "--direzioni XY", "--direzioni 'E,'", "--codifica ebcdic",
                          "-l 6 --minima 9", "--tema ''", "--escludi ''",
                          "--tema output.txt", "--escludi x.pdf --pdf x.pdf"}) {
        std::string uscita, errori;
        EXPECT_EQ(esegui_programma(provvisoria.percorso, c, "", &uscita, 20, &errori), 2) << c;
        // rfind with position 0 tries the start of the text and nothing else, so this checks that
        // the message begins with the program name and an option.
        EXPECT_EQ(errori.rfind("dorvelta: --", 0), 0u) << c << errori;
        EXPECT_EQ(uscita, "") << c;
    }
    // A list that does not open is told as such, before the dictionary is loaded.
    const struct {
        // These command lines are well formed, so the status is 1 and the message goes to standard
        // output. With both lists wrong, the theme's message is the one looked for, though
        // --escludi comes first on the line.
        const char* opzioni;
        const char* messaggio;
    } elenchi[] = {
        {"--tema manca.txt", "Non esiste il file \"manca.txt\"."},
        {"--escludi manca.txt", "Non esiste il file \"manca.txt\"."},
        {"--tema /nonexist", "Non esiste il file \"/nonexist\"."},
        {"--tema .", "Il file \".\" non è un file regolare."},
        {"--escludi . --tema manca.txt", "Non esiste il file \"manca.txt\"."},
        {"--preferite manca.txt", "Non esiste il file \"manca.txt\"."},
    };
    for (const auto& c : elenchi) {
        std::string uscita;
        EXPECT_EQ(esegui_programma(provvisoria.percorso, std::string("-l 6 -s 2 ") + c.opzioni, "",
                                   &uscita, 20),
                  1)
            << c.opzioni;
        EXPECT_NE(uscita.find(c.messaggio), std::string::npos) << c.opzioni << uscita;
        EXPECT_EQ(uscita.find("Nel file del dizionario"), std::string::npos) << c.opzioni << uscita;
    }
    std::string uscita;
    // On a side of 10 a minimum of 10 leaves one possible length, and the bundled list has no word
    // that long.
    EXPECT_EQ(esegui_programma(provvisoria.percorso, "-l 10 -s 2 --minima 10 --seme 1", "", &uscita, 20), 1);
    EXPECT_NE(uscita.find("\nNel dizionario non c'è nessuna parola da 10 a 10 lettere"),
              std::string::npos)
        << uscita;
}

TEST(Vincoli, InstructionsSayHowTheWordsRead)
{
    // Opposite directions are told as a pair: "O,E,N" gives the horizontal in both ways and then
    // the lone vertical, whatever the order they were written in.
    struct caso {
        unsigned int direzioni;
        const char* testo;
    } casi[] = {
        {TUTTE_LE_DIREZIONI, "in orizzontale, in verticale e in diagonale, nei due versi"},
        {leggi_direzioni("facile"), "da sinistra a destra e dall'alto in basso"},
        {leggi_direzioni("medio"),
         "da sinistra a destra, dall'alto in basso e in diagonale verso destra"},
        {leggi_direzioni("O,E,N"), "in orizzontale nei due versi e dal basso in alto"},
        {leggi_direzioni("NO"), "in diagonale in su a sinistra"},
    };
    for (const caso& c : casi)
        EXPECT_EQ(descrizione_direzioni(c.direzioni), c.testo) << c.direzioni;
}

TEST(Tema, TheThemeNamesThePuzzleUnlessATitleIsGiven)
{
    const std::string tema = "onda\nspiaggia\nvela\n";
    {
        // The title comes from the file name when the options are read, so the theme file need not
        // exist and the run's outcome is not checked. The folder and the last extension go, and
        // the first letter becomes a capital: "giochi/mare.estate.txt" gives "Mare.estate".
        corsa r("--tema giochi/mare.estate.txt", dizio_txt(), 8, 3, 2);
        EXPECT_STREQ(titolo, "Mare.estate");
    }
    corsa r("--titolo Vacanze --tema mare.txt", dizio_txt(), 8, 3, 2, {{"mare.txt", tema}});
    EXPECT_STREQ(titolo, "Vacanze");
    ASSERT_TRUE(r.riuscita);
    componi_gioco();
    EXPECT_EQ(gioco.titolo, "Vacanze");
    EXPECT_EQ(gioco.versi, "in orizzontale, in verticale e in diagonale, nei due versi");
}

TEST(Tema, ThemeWordsKeepToTheDirectionsAndTheFilesSayWhichTheyAre)
{
    for (unsigned int seme_prova : {5u, 6u}) {
        // A JSON asked for makes every listed word read once, mending the grid.
        corsa r("--direzioni facile --tema mare.txt --json g.json", dizionario_grande(), 10, 5,
                seme_prova, {{"mare.txt", "onda\nspiaggia\nconchiglia\nvela\nsabbia\n"}});
        ASSERT_TRUE(r.riuscita);
        for (const posata& p : posate())
            EXPECT_TRUE(p.d == 2 || p.d == 4) << parola_di(p.w) << " " << nome_direzione(p.d);
        // Mending may drop a word from the list shown to the solver, but a theme word has to stay
        // listed.
        for (unsigned int w : parole_tema)
            EXPECT_TRUE(elencata[w]) << parola_di(w);
        componi_gioco();
        std::string json = testo_json(gioco), html = testo_html(gioco);
        EXPECT_NE(json.find("{\"parola\": \"ONDA\""), std::string::npos);
        // Length 4 with the theme mark fits "onda" and "vela"; the false mark checked next shows
        // that words from the dictionary are told apart in the same file.
        EXPECT_NE(json.find("\"lunghezza\": 4, \"tema\": true}"), std::string::npos);
        EXPECT_NE(json.find("\"tema\": false}"), std::string::npos);
        EXPECT_NE(html.find("\"versi\": \"da sinistra a destra e dall'alto in basso\""),
                  std::string::npos);
    }
}

// The printable puzzle: word order, word paths, file names, and the drawn pages' text.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <set>
#include <string>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/uscite/pagine.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/usate.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

// Checks the printable puzzle at two levels. Some tests call the layout functions directly: they
// load a dictionary into the program's shared state, fill or mark the grid, then run componi_gioco
// and raccogli_parole, in that order, before reading parole_stampate; others feed small tables to
// functions for names, paper sizes, book plans and list columns. The rest run the whole program in
// a temporary folder and read its files back as bytes or through pdftotext and pdfinfo. Tests that
// need cairo or those tools skip themselves when they are absent.
TEST(Pagine, WordsInAlphabeticalOrderAccentsBesideTheirBase)
{
    // The words are UTF-8 bytes in hex escapes. A hex escape swallows every hex digit after it, so
    // "\x9f" and the "e" that follows must stay in separate literals; joined, they would read as
    // one escape too large for a char.
    ASSERT_EQ(carica_testo("zeta\r\n\xc3\xa0ncora\r\nancora\r\nabete\r\n\xc3\xa9lite\r\nelica\r\n"
                           "citt\xc3\xa0\r\ncittadino\r\nOCA\r\nstra\xc3\x9f" "e\r\n"),
              1);
    dimensione = 5;
    inizializza();
    azzera_usate();
    // Words are marked by hand instead of generating a grid, so the test is about order alone.
    // Indexes follow the dictionary's lines from 0: zeta is 0, OCA is 8 and the last word is 9,
    // which leaves nine marked words.
    for (unsigned int w = 0; w < numeroparole; w++)
        if (w != 8)  // OCA is not in the grid
            segna_usata(w);
    componi_gioco();
    raccogli_parole();
    // An accent counts only when the base letters tie: ANCORA comes before ÀNCORA although the
    // dictionary has them the other way round, and CITTÀ comes before CITTADINO because CITTA is
    // its beginning. ELICA precedes ÉLITE because C sorts before T. The ß stays as it is in the
    // capitals.
    const char* attese[] = {"ABETE", "ANCORA", "\xc3\x80NCORA", "CITT\xc3\x80", "CITTADINO",
                            "ELICA", "\xc3\x89LITE", ("STRA\xc3\x9f" "E"), "ZETA"};
    // This must stop the test on a mismatch, since the loop below indexes nine entries without
    // checking again.
    ASSERT_EQ(parole_stampate.size(), 9u);
    for (size_t i = 0; i < 9; i++)
        EXPECT_EQ(parole_stampate[i].lettere, attese[i]) << i;
}

TEST(Pagine, EachWordsEndsSpanItsLetters)
{
    // Three fixed seeds give three repeatable grids, so a failure can be reproduced; semina has to
    // come after the settings and before the generation that draws on it.
    for (unsigned int s : {3u, 17u, 2024u}) {
        ASSERT_EQ(carica_testo(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt")), 1);
        dimensione = 8;
        soluzione = 6;
        semina(s);
        // The generator's own printing is captured and thrown away, which keeps it out of the
        // test's log.
        testing::internal::CaptureStdout();
        ASSERT_EQ(esegui_generazione(), 1);
        testing::internal::GetCapturedStdout();
        componi_gioco();
        raccogli_parole();
        size_t usate = 0;
        // The flags are added up as numbers, so each must be 0 or 1 for the sum to be the count of
        // used words.
        for (unsigned int w = 0; w < numeroparole; w++)
            usate += parolausata[w];
        ASSERT_EQ(parole_stampate.size(), usate);
        for (const parola_stampata& p : parole_stampate) {
            // Read the grid from one end to the other, in either direction.
            int dx = (p.x1 > p.x0) - (p.x1 < p.x0), dy = (p.y1 > p.y0) - (p.y1 < p.y0);
            // The grid is read once but both spellings are built, because the word may run from
            // either end. Each letter is put in front of indietro as a whole string: reversing the
            // finished avanti byte by byte would break accented letters, which take two bytes in
            // UTF-8.
            std::string avanti, indietro;
            // The loop has no condition of its own and ends when both coordinates reach the far
            // end. The steps are the signs of the differences: from (5,2) to (2,5) they are -1 and
            // 1, and the cells read are (5,2), (4,3), (3,4), (2,5).
            for (int x = p.x0, y = p.y0;; x += dx, y += dy) {
                avanti += lettera_stampata(griglia[x][y]);
                indietro = lettera_stampata(griglia[x][y]) + indietro;
                if (x == p.x1 && y == p.y1)
                    break;
                // Ends that share no row, column or diagonal would never be reached by equal
                // steps, and this bound ends such a walk. It counts bytes, not letters: eight
                // letters of two bytes make 16, still within 20.
                ASSERT_LE(avanti.size(), 20u) << p.lettere;
            }
            EXPECT_TRUE(avanti == p.lettere || indietro == p.lettere) << p.lettere << " " << avanti;
        }
    }
}

TEST(Pagine, AnswerKeyFileName)
{
    // The suffix goes before the last dot of the file's own name. A dot in a folder's name (b.c)
    // does not count, nor does the one that opens a hidden file's name, so both of those get the
    // suffix at the end; with two dots, gioco.v2.png is split at the second.
    const char* casi[][2] = {{"gioco.svg", "gioco-soluzione.svg"},
                             {"a/b.c/gioco", "a/b.c/gioco-soluzione"},
                             {"gioco.v2.png", "gioco.v2-soluzione.png"},
                             {"cartella/.nascosto", "cartella/.nascosto-soluzione"},
                             {"gioco", "gioco-soluzione"}};
    for (const auto& c : casi)
        EXPECT_EQ(nome_seconda_pagina(c[0]), c[1]);
}

static bool pdftotext_presente()
{
    // The shell's "command -v" exits with 0 when it finds the program; its output is dropped
    // because the status is enough.
    return system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The words listed in a JSON export, as they stand between the quotes.
static std::vector<std::string> parole_elencate(const std::string& json)
{
    std::vector<std::string> parole;
    // The brace, the quotes and the single space are matched exactly, so a change in the export's
    // spacing makes this find nothing. Escapes inside a word are not decoded.
    const std::string campo = "{\"parola\": \"";
    for (size_t p = json.find(campo); p != std::string::npos; p = json.find(campo, p + 1)) {
        // For {"parola": "SOLE" at position p the field is 12 characters long, so da is p + 12,
        // the closing quote is at p + 16 and four characters are taken.
        size_t da = p + campo.size();
        parole.push_back(json.substr(da, json.find('"', da) - da));
    }
    return parole;
}

// Page n of PDF `pdf` in `cartella` as text.
static std::string testo_di(const std::string& cartella, const std::string& pdf, int n)
{
    // The same number for -f and -l limits the text to one page. Each call overwrites pagina.txt,
    // so the text is returned as a string and not left for later reading.
    std::string comando = "cd '" + cartella + "' && pdftotext -enc UTF-8 -f " + std::to_string(n) + " -l " +
                          std::to_string(n) + " '" + pdf + "' pagina.txt";
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(system(comando.c_str()), 0);
    return leggi_file(cartella + "/pagina.txt");
}

// Page n of the PDF p.pdf as text.
static std::string testo_pagina(const std::string& cartella, int n)
{
    return testo_di(cartella, "p.pdf", n);
}

TEST(Pagine, DrawnPagesHoldEveryListedWordAndThePhraseAsWritten)
{
    std::string dizionario;
    for (const char* w : {"citt\xc3\xa0", "perch\xc3\xa9", "caff\xc3\xa8", "virt\xc3\xb9",
                          "per\xc3\xb2"})
        dizionario += std::string(w) + "\r\n";
    dizionario += leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", dizionario);
    std::string uscita;
    int stato = esegui_programma(cartella,
                                 "-l 9 --frase 'Viva la met\xc3\xa0' --seme 11 --pdf p.pdf "
                                 "--svg p.svg --png p.png --json p.json --titolo 'Giochi d\xe2\x80\x99" "estate'",
                                 "", &uscita);
    if (!stampa_disponibile()) {
        EXPECT_EQ(stato, 1);
        EXPECT_NE(uscita.find("senza cairo"), std::string::npos);
        GTEST_SKIP() << "built without cairo";
    }
    ASSERT_EQ(stato, 0) << uscita;
    EXPECT_NE(uscita.find("\nIl gioco da stampare \xc3\xa8 nel file: p.pdf\n"), std::string::npos);
    EXPECT_NE(uscita.find("nei file: p.svg e p-soluzione.svg\n"), std::string::npos);
    EXPECT_EQ(leggi_file(cartella + "/p.png").substr(1, 3), "PNG");
    EXPECT_EQ(leggi_file(cartella + "/p-soluzione.png").substr(1, 3), "PNG");
    // An A4 page at 150 dots per inch, its sides rounded to the nearest dot
    // (1240.2 by 1753.9), as its header says them.
    const std::string png = leggi_file(cartella + "/p.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x04\xd8\0\0\x06\xda", 8));
    EXPECT_NE(leggi_file(cartella + "/p-soluzione.svg").find("<svg"), std::string::npos);
    EXPECT_EQ(leggi_file(cartella + "/p.pdf").substr(0, 5), "%PDF-");
    if (!pdftotext_presente()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    std::string uno = testo_pagina(cartella, 1), due = testo_pagina(cartella, 2);
    std::vector<std::string> parole = parole_elencate(leggi_file(cartella + "/p.json"));
    ASSERT_GT(parole.size(), 5u);
    for (const std::string& w : parole)
        EXPECT_NE(uno.find(w), std::string::npos) << w;
    EXPECT_NE(uno.find("Giochi d\xe2\x80\x99" "estate"), std::string::npos) << uno;
    EXPECT_NE(uno.find("Parole da trovare: " + std::to_string(parole.size())), std::string::npos) << uno;
    EXPECT_NE(uno.find("(4, 2, 4)"), std::string::npos) << uno;
    EXPECT_EQ(uno.find("seme"), std::string::npos) << "the seed is for the setter, on the key";
    EXPECT_NE(due.find("Soluzione: VIVA LA MET\xc3\x80"), std::string::npos) << due;
    EXPECT_NE(due.find("seme 11 \xc2\xb7 vocabolario normale"), std::string::npos) << due;
    std::string comando = "cd '" + cartella + "' && pdfinfo p.pdf > info.txt 2>&1";
    if (system(comando.c_str()) == 0) {
        EXPECT_NE(leggi_file(cartella + "/info.txt").find("Giochi d\xe2\x80\x99" "estate"), std::string::npos)
            << leggi_file(cartella + "/info.txt");
    }
}

// The grid's cells from a JSON export, row by row: a letter, "" for a cell
// left empty, "-" for one outside the shape.
static std::vector<std::vector<std::string>> celle_esportate(const std::string& json)
{
    std::vector<std::vector<std::string>> righe;
    // p is just past the bracket that opens the grid and fine is the closing bracket on a line
    // indented by two spaces, so the reader depends on the export's layout. The search for fine
    // starts at p, which must therefore be set first.
    size_t p = json.find('[', json.find("\"griglia\"")) + 1, fine = json.find("\n  ]", p);
    for (size_t r = json.find('[', p); r < fine; r = json.find('[', r + 1)) {
        righe.emplace_back();
        for (size_t c = r + 1; json[c] != ']'; c++)
            if (json[c] == 'n') {
                // An n outside quotes starts the word null. Skipping three more characters, with
                // the loop's own step, passes all four of its letters.
                righe.back().push_back("-");
                c += 3;
            } else if (json[c] == '"') {
                // Jumping to the closing quote keeps a letter in the cell from being taken for
                // null or for the row's end. Two quotes side by side give an empty string, the
                // mark of an empty cell.
                size_t chiusa = json.find('"', c + 1);
                righe.back().push_back(json.substr(c + 1, chiusa - c - 1));
                c = chiusa;
            }
    }
    return righe;
}

// A word of a page as pdftotext -bbox places it: its box's centre and its text.
struct parola_posta {
    // In points, with y growing down the page, so sorting by ascending y gives the rows in reading
    // order.
    double x, y;
    std::string testo;
};
static std::vector<parola_posta> parole_poste(const std::string& cartella, const std::string& pdf, int n)
{
    std::string comando = "cd '" + cartella + "' && pdftotext -bbox -enc UTF-8 -f " + std::to_string(n) +
                          " -l " + std::to_string(n) + " '" + pdf + "' scatole.html";
    EXPECT_EQ(system(comando.c_str()), 0);
    std::string html = leggi_file(cartella + "/scatole.html");
    std::vector<parola_posta> parole;
    for (size_t p = html.find("<word "); p != std::string::npos; p = html.find("<word ", p + 1)) {
        double x0, y0, x1, y1;
        // An element whose four coordinates cannot all be read is passed over, so no box is built
        // from unset numbers.
        if (sscanf(html.c_str() + p, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1,
                   &y1) != 4)
            continue;
        // The text runs from the end of the opening tag to the next one; XML entities in it are
        // left encoded.
        size_t da = html.find('>', p) + 1;
        parole.push_back({(x0 + x1) / 2, (y0 + y1) / 2, html.substr(da, html.find('<', da) - da)});
    }
    return parole;
}

// The single letters of a page, row by row (their centres within 2 points
// of each other down) and from the left.
static std::vector<parola_posta> lettere_sole(const std::vector<parola_posta>& parole,
                                              const std::set<std::string>& lettere)
{
    std::vector<parola_posta> sole;
    for (const parola_posta& p : parole)
        if (lettere.count(p.testo))
            sole.push_back(p);
    // Sorting takes two passes because "equal within 2 points" is not a consistent order for
    // std::sort: a may match b and b match c while a and c differ. So y alone sorts first, and x
    // sorts within each row found below.
    std::sort(sole.begin(), sole.end(), [](const parola_posta& a, const parola_posta& b) { return a.y < b.y; });
    // A row is measured from its first letter, not from the previous one, so small differences
    // cannot add up and join two rows. With y at 100.0, 100.4 and 130.0, the first two form a row
    // and the third starts the next. The first letter always fits its own row, so the loop moves
    // on.
    for (size_t da = 0, a = 0; da < sole.size(); da = a) {
        while (a < sole.size() && sole[a].y - sole[da].y < 2)
            a++;
        std::sort(sole.begin() + da, sole.begin() + a,
                  [](const parola_posta& p, const parola_posta& q) { return p.x < q.x; });
    }
    return sole;
}

// Every letter of the grid, on the solver's page and on the key, is drawn
// once and centred in its cell: the page's single letters, read by rows,
// are the grid's, each on a lattice with the cell's side as its step.
TEST(Pagine, EveryGridLetterStandsCentredInItsCell)
{
    if (!stampa_disponibile() || !pdftotext_presente())
        GTEST_SKIP() << "built without cairo or pdftotext is not installed";
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    // The first grid carries a phrase; the second has a shape, with cells outside it, and cells
    // left empty, which tests the lattice where rows do not start at column 0.
    for (const char* chiesto : {"-l 9 --frase 'Ecco qua' --seme 3", "--forma cuore -l 9 -s 4 --seme 3"}) {
        std::string uscita;
        ASSERT_EQ(esegui_programma(cartella, std::string(chiesto) + " --pdf p.pdf --json p.json", "", &uscita), 0)
            << uscita;
        struct cella {
            int riga, colonna;
            std::string lettera;
        };
        std::vector<cella> attese;
        std::set<std::string> lettere;
        std::vector<std::vector<std::string>> celle = celle_esportate(leggi_file(cartella + "/p.json"));
        // Cells are collected row by row and from the left, the same order lettere_sole gives, so
        // the two lists can be compared index by index. Cells without a letter are left out
        // because nothing is drawn in them.
        for (size_t r = 0; r < celle.size(); r++)
            for (size_t k = 0; k < celle[r].size(); k++)
                if (celle[r][k] != "-" && !celle[r][k].empty()) {
                    attese.push_back({static_cast<int>(r), static_cast<int>(k), celle[r][k]});
                    lettere.insert(celle[r][k]);
                }
        ASSERT_GT(attese.size(), 40u) << chiesto;
        for (int pagina : {1, 2}) {
            SCOPED_TRACE(std::string(chiesto) + ", pagina " + std::to_string(pagina));
            std::vector<parola_posta> poste = lettere_sole(parole_poste(cartella, "p.pdf", pagina), lettere);
            // Equal counts rule out a letter drawn twice or a stray one elsewhere on the page, and
            // they make the indexing below valid.
            ASSERT_EQ(poste.size(), attese.size());
            const cella &prima = attese.front(), &ultima = attese.back();
            // The side comes from the drawing itself: first and last letters at y 100 and 340 in
            // rows 0 and 8 give 30. More than 40 letters in a grid nine wide must span several
            // rows, so the divisor is not zero.
            const double lato = (poste.back().y - poste.front().y) / (ultima.riga - prima.riga);
            // These are the centre of cell (0,0), found by stepping back from the first letter,
            // which in a shaped grid may be in another column. The vertical side serves for x too,
            // so cells that are not square fail.
            const double x0 = poste.front().x - prima.colonna * lato, y0 = poste.front().y - prima.riga * lato;
            for (size_t i = 0; i < attese.size(); i++) {
                EXPECT_EQ(poste[i].testo, attese[i].lettera) << i;
                EXPECT_NEAR(poste[i].x, x0 + attese[i].colonna * lato, 0.5) << i;
                EXPECT_NEAR(poste[i].y, y0 + attese[i].riga * lato, 0.5) << i;
            }
        }
    }
}

TEST(Pagine, CountsTakeTheSingularAndCellsWithoutAPhraseAreLeftToTheSetter)
{
    if (!stampa_disponibile() || !pdftotext_presente())
        GTEST_SKIP() << "built without cairo or pdftotext is not installed";
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    std::string uscita;
    // The phrase has one letter and a mark: the count must ignore the mark and take the singular,
    // while the key still prints the phrase as written.
    ASSERT_EQ(esegui_programma(cartella, "-l 5 --frase '\xc3\xa8!' --seme 2 --pdf p.pdf", "", &uscita), 0) << uscita;
    std::string uno = testo_pagina(cartella, 1), due = testo_pagina(cartella, 2);
    EXPECT_NE(uno.find("la lettera rimasta d\xc3\xa0 la soluzione: (1)."), std::string::npos) << uno;
    EXPECT_NE(due.find("Soluzione: \xc3\x88!"), std::string::npos) << due;
    EXPECT_NE(due.find("1 lettera (1), evidenziata"), std::string::npos) << due;
    // This run replaces p.pdf, so both pages are read again before the next checks.
    ASSERT_EQ(esegui_programma(cartella, "-l 6 -s 3 --seme 2 --pdf p.pdf", "", &uscita), 0) << uscita;
    uno = testo_pagina(cartella, 1);
    due = testo_pagina(cartella, 2);
    // The stem "rimast" covers the singular and the plural. With empty cells and no phrase, the
    // solver's page must not promise a solution.
    for (const char* pretesa : {"soluzione", "rimast"})
        EXPECT_EQ(uno.find(pretesa), std::string::npos) << pretesa << "\n" << uno;
    EXPECT_NE(due.find("Le 3 caselle evidenziate sono vuote"), std::string::npos) << due;
}


// A PDF asked alone is drawn with a font configuration holding only the
// page font's files; beside a PNG, with the system's. Both must find the
// same faces, regular and bold, and so give the same file but for its date.
TEST(Pagine, APdfAloneIsThePdfDrawnBesideAPng)
{
    if (!stampa_disponibile())
        GTEST_SKIP() << "built without cairo";
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    // Two runs may fall in different seconds, so the date is cut from its key to the end of its
    // line. A file without one is returned whole.
    auto senza_data = [&](const std::string& nome) {
        std::string s = leggi_file(cartella + "/" + nome);
        size_t p = s.find("/CreationDate");
        return p == std::string::npos ? s : s.erase(p, s.find('\n', p) - p);
    };
    std::string uscita;
    for (const char* variante : {"--frase 'Ecco'", "-s 3"}) {
        std::string chiesto = std::string("-l 9 --seme 4 ") + variante + " --pdf ";
        ASSERT_EQ(esegui_programma(cartella, chiesto + "solo.pdf", "", &uscita), 0) << uscita;
        ASSERT_EQ(esegui_programma(cartella, chiesto + "con.pdf --png con.png", "", &uscita), 0) << uscita;
        std::string solo = senza_data("solo.pdf");
        EXPECT_EQ(solo.substr(0, 5), "%PDF-");
        // Equality alone would also hold if both runs had lost the bold face, so its name is
        // looked for in one of them.
        EXPECT_NE(solo.find("DejaVuSans-Bold"), std::string::npos) << variante;
        // Comparing inside EXPECT_TRUE keeps two whole PDFs out of the message when they differ.
        EXPECT_TRUE(solo == senza_data("con.pdf")) << variante;
    }
}
TEST(PagineFormati, NamesGiveTheirSizesAndAnUnknownOneIsRefused)
{
    // Sizes are in points, 72 to the inch: A4's width of 210 mm is 210 / 25.4 * 72 = 595.28 after
    // rounding, and 6x9 inches is 432 by 648. Names match whatever their case, "lettera" and
    // "Letter" share one entry, and an unknown or empty name gives -1, which must never be used as
    // an index.
    struct caso {
        const char* nome;
        int indice;
        double larga, alta;
    } casi[] = {{"A4", 0, 595.28, 841.89}, {"a5", 1, 419.53, 595.28}, {"lettera", 2, 612, 792},
                {"Letter", 2, 612, 792},   {"6x9", 3, 432, 648},        {"A3", -1, 0, 0},
                {"", -1, 0, 0}};
    for (const caso& k : casi) {
        EXPECT_EQ(formato_per_nome(k.nome), k.indice) << k.nome;
        if (k.indice >= 0) {
            EXPECT_DOUBLE_EQ(formati[k.indice].larga, k.larga) << k.nome;
            EXPECT_DOUBLE_EQ(formati[k.indice].alta, k.alta) << k.nome;
        }
    }
    // The binding's side needs room on every size, and half the keys a page on the small ones.
    for (const formato_carta& f : formati)
        EXPECT_GT(f.rilegatura, 0) << f.nome;
    EXPECT_EQ(formati[0].chiavi, 4);
    EXPECT_EQ(formati[1].chiavi, 2);
}

// The pages of a book as (type, puzzles) in order.
static std::string piano_scritto(const std::vector<pagina_libro>& piano)
{
    // The letters are picked by the numeric value of the page's type, so their order has to follow
    // the enumeration's.
    const char* tipi[] = {"T", "-", "G", "E", "S"};
    std::string s;
    for (const pagina_libro& p : piano) {
        s += tipi[p.tipo];
        // Puzzle numbers start at 0 and run together: S012 is a solutions page for the first
        // three. That reads clearly only below ten puzzles.
        for (size_t i : p.giochi)
            s += std::to_string(i);
        s += " ";
    }
    return s;
}

TEST(PagineLibro, PlanPutsPuzzlesInOrderListsApartOnFacingPagesAndKeysGrouped)
{
    // In the fifth case the first blank puts G0 on page 2 and E0 on 3; G1 and E1 take 4 and 5, and
    // G2, with its list on the same page, takes 6. G3 would then fall on page 7, so another blank
    // moves it to 8, with E3 facing it on 9. Keys are grouped by chiavi and the last group may be
    // short, as S4 is. A book with no puzzles keeps its title page and back.
    struct caso {
        std::vector<bool> a_parte;
        int chiavi;
        bool frontespizio;
        const char* atteso;
    } casi[] = {
        {{false, false, false}, 4, false, "G0 G1 G2 S012 "},
        {{false, false, false, false, false}, 2, true, "T - G0 G1 G2 G3 G4 S01 S23 S4 "},
        // A grid with its list apart lies on an even page, the list facing it on the next.
        {{true, false}, 4, false, "- G0 E0 G1 S01 "},
        {{false, true, true}, 1, true, "T - G0 G1 E1 G2 E2 S0 S1 S2 "},
        {{true, true, false, true}, 2, false, "- G0 E0 G1 E1 G2 - G3 E3 S01 S23 "},
        {{}, 4, true, "T - "},
    };
    for (const caso& k : casi) {
        std::vector<pagina_libro> piano = piano_libro(k.a_parte, k.chiavi, k.frontespizio);
        EXPECT_EQ(piano_scritto(piano), k.atteso);
        // j counts from 0, so an even j is an odd page number, the right-hand side of an open
        // book. The page just before a list has to be a grid.
        for (size_t j = 0; j < piano.size(); j++)
            if (piano[j].tipo == PAGINA_ELENCO) {
                EXPECT_EQ(j % 2, 0u) << "a list on an odd page faces no grid: " << k.atteso;
                EXPECT_EQ(piano[j - 1].tipo, PAGINA_GIOCO);
            }
    }
}

static std::string info_pdf(const std::string& cartella, const std::string& pdf)
{
    // Error output goes into the same file, so a failed call leaves its reason in the text shown
    // by the checks.
    std::string comando = "cd '" + cartella + "' && pdfinfo '" + pdf + "' > info.txt 2>&1";
    EXPECT_EQ(system(comando.c_str()), 0);
    return leggi_file(cartella + "/info.txt");
}

// A book with --pdf is one PDF: title page and its back, a numbered page for
// each puzzle with its words and page number, two keys to an A5 page, each
// labelled with its number and phrase; metadata and an outline. No loose
// PDF unless asked.
TEST(PagineLibro, ABookIsOnePrintablePdfWithItsSolutionsAtTheBack)
{
    if (!stampa_disponibile() || !pdftotext_presente())
        GTEST_SKIP() << "built without cairo or pdftotext is not installed";
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    // An empty line and one of spaces stand among the phrases; neither may become a puzzle, which
    // leaves five.
    scrivi_file(c + "/frasi.txt", "buon anno\n\nciao\n  \nsole\nmare blu\nluna\n");
    std::string uscita;
    ASSERT_EQ(esegui_programma(c, "--seme 9 --frasi frasi.txt -l 9 --json g.json --pdf libro.pdf "
                                  "--formato A5 --titolo 'Estate 2026' dizio.txt",
                               "", &uscita),
              0)
        << uscita;
    EXPECT_NE(uscita.find("Il libro da stampare è nel file: libro.pdf"), std::string::npos) << uscita;
    std::string info = info_pdf(c, "libro.pdf");
    EXPECT_NE(info.find("Pages:           10\n"), std::string::npos) << info;  // 2 + 5 + 3
    EXPECT_NE(info.find("419.53 x 595.28 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Estate 2026"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         dorvelta"), std::string::npos) << info;
    EXPECT_NE(testo_di(c, "libro.pdf", 1).find("Estate 2026"), std::string::npos);
    // The title page and its back come first, so puzzle i is on page i + 2, and that is also the
    // number that must stand alone on a line of the page.
    for (int i = 1; i <= 5; i++) {
        std::string pagina = testo_di(c, "libro.pdf", i + 2);
        EXPECT_NE(pagina.find(std::to_string(i) + ". Estate 2026"), std::string::npos) << pagina;
        EXPECT_NE(pagina.find("\n" + std::to_string(i + 2) + "\n"), std::string::npos) << pagina;
        std::string n = std::to_string(i);
        for (const std::string& w : parole_elencate(leggi_file(c + "/libro/puzzle-00" + n + ".json")))
            EXPECT_NE(pagina.find(w), std::string::npos) << i << " " << w;
    }
    // With two keys to a page, puzzles 1 to 4 are on pages 8 and 9 and the fifth is alone on page
    // 10.
    std::string soluzioni = testo_di(c, "libro.pdf", 8) + testo_di(c, "libro.pdf", 9);
    for (const char* etichetta : {"Soluzioni", "1. BUON ANNO", "2. CIAO", "3. SOLE", "4. MARE BLU"})
        EXPECT_NE(soluzioni.find(etichetta), std::string::npos) << etichetta << "\n" << soluzioni;
    EXPECT_NE(testo_di(c, "libro.pdf", 10).find("5. LUNA"), std::string::npos);
    std::string pdf = leggi_file(c + "/libro.pdf");
    EXPECT_NE(pdf.find("/Outlines"), std::string::npos);
    EXPECT_NE(pdf.find("(Soluzioni)"), std::string::npos);
    EXPECT_TRUE(leggi_file(c + "/libro/puzzle-001.pdf").empty());
    // Without a title there is no title page and no back: two puzzles and one page of solutions
    // make three pages. With --file-separati each puzzle also gets a PDF of its own, holding its
    // page and its key.
    ASSERT_EQ(esegui_programma(c, "--seme 9 --quanti 2 -s 3 -l 9 --pdf libro.pdf --file-separati dizio.txt",
                               "", &uscita),
              0)
        << uscita;
    EXPECT_NE(info_pdf(c, "libro.pdf").find("Pages:           3\n"), std::string::npos);  // no title page
    EXPECT_NE(info_pdf(c, "libro/puzzle-002.pdf").find("Pages:           2\n"), std::string::npos);
}

// Every size for a single puzzle; a grid whose list cannot stand legibly
// beside it (20 by 20 with over a hundred words on A5) says so and puts the
// list on a page of its own.
TEST(PagineFormati, EachSizeAndAListTooLongForTheGridsPageGoesOnItsOwn)
{
    if (!stampa_disponibile() || !pdftotext_presente())
        GTEST_SKIP() << "built without cairo or pdftotext is not installed";
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    struct caso {
        const char* opzioni;
        const char* misura;
        const char* pagine;
    } casi[] = {
        {"-l 9 -s 4", "595.28 x 841.89", "2"},
        {"-l 9 -s 4 --formato lettera", "612 x 792", "2"},
        {"-l 9 -s 4 --formato 6x9", "432 x 648", "2"},
        {"-l 20 -s 5 --formato A5", "419.53 x 595.28", "3"},
    };
    for (const caso& k : casi) {
        std::string uscita;
        ASSERT_EQ(esegui_programma(c, std::string(k.opzioni) + " --seme 3 --pdf p.pdf dizio.txt", "", &uscita), 0)
            << uscita;
        std::string info = info_pdf(c, "p.pdf");
        EXPECT_NE(info.find(k.misura), std::string::npos) << k.opzioni << "\n" << info;
        // The line break ends the match, so a count of 2 is not found inside a longer number.
        EXPECT_NE(info.find("Pages:           " + std::string(k.pagine) + "\n"), std::string::npos)
            << k.opzioni << "\n" << info;
        // Three pages mean grid, list and key; two mean that the list shares the grid's page. The
        // notice in the program's output must appear in the first case and not in the second.
        bool a_parte = std::string(k.pagine) == "3";
        EXPECT_EQ(uscita.find("l'elenco va nella pagina a fianco") != std::string::npos, a_parte) << k.opzioni;
        if (a_parte) {
            EXPECT_EQ(testo_di(c, "p.pdf", 1).find("Parole da trovare"), std::string::npos);
            EXPECT_NE(testo_di(c, "p.pdf", 2).find("Parole da trovare"), std::string::npos);
            EXPECT_NE(testo_di(c, "p.pdf", 3).find("soluzione"), std::string::npos);
        }
    }
    // A one-page format gives the list a file of its own.
    std::string uscita;
    ASSERT_EQ(esegui_programma(c, "-l 20 -s 5 --formato A5 --seme 3 --svg p.svg dizio.txt", "", &uscita), 0) << uscita;
    EXPECT_NE(uscita.find("nei file: p.svg, p-parole.svg e p-soluzione.svg"), std::string::npos) << uscita;
    EXPECT_EQ(leggi_file(c + "/p.svg").find("Parole da trovare"), std::string::npos);
    EXPECT_NE(leggi_file(c + "/p-parole.svg").find("Parole da trovare"), std::string::npos);
    // The new name q keeps the p-parole.svg of the run before from being taken for a file of this
    // one.
    ASSERT_EQ(esegui_programma(c, "-l 9 -s 4 --seme 3 --svg q.svg dizio.txt", "", &uscita), 0) << uscita;
    EXPECT_TRUE(leggi_file(c + "/q-parole.svg").empty());
    // A wrong option ends with status 2, apart from the 0 of a good run. So does --file-separati
    // when one puzzle is asked, though the book test above uses it with two.
    EXPECT_EQ(esegui_programma(c, "--formato A3 dizio.txt", "", &uscita), 2);
    EXPECT_NE(uscita.find("--formato vuole A4, A5, lettera o 6x9"), std::string::npos) << uscita;
    EXPECT_EQ(esegui_programma(c, "--file-separati --pdf p.pdf dizio.txt", "", &uscita), 2);
}

TEST(PagineElenco, AHeadingNeverStandsAloneAtAColumnsFoot)
{
    using righe = std::vector<std::pair<std::string, bool>>;
    auto voce = [](const char* w) { return std::make_pair(std::string(w), false); };
    auto testa = [](const char* w) { return std::make_pair(std::string(w), true); };
    // With one line to a column every line is at the foot, so a heading cannot be kept with what
    // follows; the fourth case requires it to be placed all the same, not pushed on without end.
    // In the third case the second heading starts a column simply because the first is full.
    struct caso {
        righe elenco;
        int per_colonna;
        const char* atteso;  // column and row of each line
    } casi[] = {
        {{voce("A"), voce("B"), voce("C")}, 2, "00 01 10 "},
        // "Altre parole" would be the first column's last line: it heads the second.
        {{testa("Tema"), voce("A"), testa("Altre"), voce("B"), voce("C")}, 3, "00 01 10 11 12 "},
        {{testa("Tema"), voce("A"), voce("B"), testa("Altre"), voce("C")}, 3, "00 01 02 10 11 "},
        {{testa("Tema"), voce("A"), testa("Altre"), voce("B")}, 1, "00 10 20 30 "},
        {{}, 4, ""},
    };
    for (const caso& k : casi) {
        std::string s;
        for (const posto_riga& p : posti_elenco(k.elenco, k.per_colonna))
            s += std::to_string(p.colonna) + std::to_string(p.riga) + " ";
        EXPECT_EQ(s, k.atteso);
    }
}

// Each word of a PDF as pdftotext places it: page, box (points) and text.
struct parola_pdf {
    int pagina;
    // The page's size is copied into each word, so the margins can be checked from the word alone.
    double larga, alta, x0, y0, x1, y1;
    std::string testo;
};

static std::vector<parola_pdf> parole_pdf(const std::string& cartella, const std::string& pdf)
{
    std::string comando = "cd '" + cartella + "' && pdftotext -bbox '" + pdf + "' scatole.html";
    EXPECT_EQ(system(comando.c_str()), 0);
    std::vector<parola_pdf> parole;
    std::istringstream righe(leggi_file(cartella + "/scatole.html"));
    // The page number and size carry over from line to line: a page's element comes before its
    // words, and each word takes the latest values. Blank pages are counted too, since they also
    // have an element.
    int pagina = 0;
    double larga = 0, alta = 0;
    for (std::string r; std::getline(righe, r);) {
        parola_pdf p{};
        // The leading space in the format accepts any indentation. A word's line fails to match
        // before the first number, so trying it here leaves larga and alta as they were.
        if (sscanf(r.c_str(), " <page width=\"%lf\" height=\"%lf\"", &larga, &alta) == 2)
            pagina++;
        else if (sscanf(r.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &p.x0, &p.y0,
                        &p.x1, &p.y1) == 4) {
            p.pagina = pagina;
            p.larga = larga;
            p.alta = alta;
            size_t da = r.find('>') + 1;
            p.testo = r.substr(da, r.find('<', da) - da);
            parole.push_back(p);
        }
    }
    return parole;
}

// A long title wraps on every page, nothing runs off a page at any size, and
// no type is under 8 points but the keys' letters on a book's solutions pages.
TEST(PagineFormati, EveryWordStaysOnItsPageAndNoTypeIsUnderEightPoints)
{
    if (!stampa_disponibile() || !pdftotext_presente())
        GTEST_SKIP() << "built without cairo or pdftotext is not installed";
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    const std::string lungo = "Il grande libro dei crucipuzzle delle vacanze al mare, in montagna e in citt\xc3\xa0";
    // In the fourth case the title page, its back and a blank fill 1 to 3, three grids with facing
    // lists take 4 to 9, and the solutions 10 to 12. In the last, five puzzles with their lists
    // beside them take 3 to 7 and the solutions 8 and 9.
    struct caso {
        const char* opzioni;
        int pagine;
        int prima_soluzione;  // the first page of a book's solutions, 0 for none
        int primo_gioco;      // the page of the first puzzle
    } casi[] = {
        {"-l 9 --frase 'viva la vita' --pdf p.pdf", 2, 0, 1},
        {"-l 9 -s 4 --formato 6x9 --pdf p.pdf", 2, 0, 1},
        {"-l 20 -s 5 --formato A5 --pdf p.pdf", 3, 0, 1},
        // Lists apart: a blank page so that each grid is on a left-hand page, its list facing.
        {"--quanti 3 -l 20 -s 5 --formato A5 --pdf p.pdf", 12, 10, 4},
        {"--quanti 5 -l 12 -s 5 --formato lettera --pdf p.pdf", 9, 8, 3},
    };
    for (const caso& k : casi) {
        // More than one case writes a book, so what an earlier one left in this folder is removed
        // before each run.
        rimuovi_cartella(c + "/libro");
        std::string uscita;
        ASSERT_EQ(esegui_programma(c, std::string(k.opzioni) + " --seme 21 --titolo '" + lungo + "' dizio.txt",
                                   "", &uscita),
                  0)
            << k.opzioni << "\n" << uscita;
        std::vector<parola_pdf> parole = parole_pdf(c, "p.pdf");
        ASSERT_FALSE(parole.empty());
        // The page of the last word stands for the page count, which holds because the last page
        // is a key and has text.
        EXPECT_EQ(parole.back().pagina, k.pagine) << k.opzioni;
        std::string tutto;
        for (const parola_pdf& p : parole) {
            EXPECT_TRUE(p.x0 >= 12 && p.x1 <= p.larga - 12 && p.y0 >= 12 && p.y1 <= p.alta - 8)
                << k.opzioni << ": \"" << p.testo << "\" on page " << p.pagina << " at " << p.x0 << ","
                << p.y0 << "-" << p.x1 << "," << p.y1;
            // DejaVu's box is about 1.16 times its type size.
            if (k.prima_soluzione == 0 || p.pagina < k.prima_soluzione) {
                // The limit is 8 * 1.15 = 9.2 points, a little under the 9.28 that 8-point type
                // should give, so rounding in the reported box does not fail a page.
                EXPECT_GE(p.y1 - p.y0, 8 * 1.15) << k.opzioni << ": \"" << p.testo << "\" on page " << p.pagina;
            }
            // Words are joined with single spaces, so the title is found even where it breaks over
            // lines. The search below is for its last part, which a title cut short would lose.
            if (p.pagina == k.primo_gioco)
                tutto += p.testo + " ";
        }
        EXPECT_NE(tutto.find("vacanze al mare, in montagna e in citt\xc3\xa0"), std::string::npos)
            << k.opzioni << "\n" << tutto;
    }
}

static size_t quante_volte(const std::string& testo, const std::string& pezzo)
{
    size_t n = 0;
    // The search resumes one character on, so overlapping matches count: "aa" is found twice in
    // "aaa".
    for (size_t p = testo.find(pezzo); p != std::string::npos; p = testo.find(pezzo, p + 1))
        n++;
    return n;
}

// Page n of PDF `pdf` in `cartella` drawn at 150 dots per inch: its pixels, red, green and blue.
static std::vector<unsigned char> pixel_di(const std::string& cartella, const std::string& pdf, int n)
{
    std::string comando = "cd '" + cartella + "' && pdftoppm -r 150 -singlefile -f " + std::to_string(n) +
                          " -l " + std::to_string(n) + " '" + pdf + "' pagina";
    EXPECT_EQ(system(comando.c_str()), 0);
    std::string ppm = leggi_file(cartella + "/pagina.ppm");
    // "P6", width, height, 255, one blank, then the pixels.
    size_t inizio = 0;
    for (int campi = 0; campi < 4 && inizio < ppm.size(); campi++) {
        inizio = ppm.find_first_not_of(" \n", inizio);
        inizio = ppm.find_first_of(" \n", inizio);
    }
    return inizio == std::string::npos ? std::vector<unsigned char>()
                                       : std::vector<unsigned char>(ppm.begin() + inizio + 1, ppm.end());
}

// Pixels within `scarto` of colour c (0 to 1 a channel) in each channel.
static size_t quanti_pixel(const std::vector<unsigned char>& pixel, const double* c, int scarto)
{
    size_t n = 0;
    for (size_t p = 0; p + 2 < pixel.size(); p += 3) {
        bool vicino = true;
        for (int k = 0; k < 3; k++)
            vicino = vicino && std::abs(pixel[p + k] - static_cast<int>(std::lround(c[k] * 255))) <= scarto;
        n += vicino;
    }
    return n;
}

// The key shows every word's path, at every cell size: a pale band, its
// colour at a tenth over the paper, and an outline in the colour itself.
// A vector page's strokes are sized at a coarse tolerance, which would
// leave them out of the PDF when too coarse for the line's width.
TEST(PagineChiave, EachWordsBandAndOutlineAreDrawnAtEverySize)
{
    if (!stampa_disponibile() || system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "built without cairo or pdftoppm is not installed";
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    // The words' colours in turn, the grey left out (the grid's lines are grey too).
    const double colori[7][3] = {{0.85, 0.20, 0.15}, {0.10, 0.40, 0.80}, {0.15, 0.55, 0.20}, {0.80, 0.50, 0.00},
                                 {0.55, 0.25, 0.70}, {0.00, 0.55, 0.60}, {0.75, 0.15, 0.50}};
    const struct {
        const char* opzioni;
        int chiave;  // the key's page
    } casi[] = {
        {"-l 5 -s 2", 2},                      // the largest cells
        {"-l 12 -s 6 --formato 6x9", 2},
        {"-l 20 -s 5 --formato A5", 3},        // the smallest, their outline at its thinnest
        {"-l 14 -s 8 --forma cuore", 2},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.opzioni);
        std::string uscita;
        ASSERT_EQ(esegui_programma(c, std::string(k.opzioni) + " --seme 4 --pdf p.pdf --json p.json dizio.txt",
                                   "", &uscita),
                  0)
            << uscita;
        size_t parole = parole_elencate(leggi_file(c + "/p.json")).size();
        ASSERT_GE(parole, 3u);
        std::vector<unsigned char> chiave = pixel_di(c, "p.pdf", k.chiave);
        std::vector<unsigned char> solutore = pixel_di(c, "p.pdf", 1);
        ASSERT_FALSE(chiave.empty());
        for (size_t i = 0; i < std::min<size_t>(parole, 7); i++) {
            double fascia[3];
            for (int j = 0; j < 3; j++)
                fascia[j] = 0.9 + 0.1 * colori[i][j];
            EXPECT_GT(quanti_pixel(chiave, colori[i], 24), 20u) << "outline of colour " << i;
            EXPECT_GT(quanti_pixel(chiave, fascia, 3), 200u) << "band of colour " << i;
            EXPECT_EQ(quanti_pixel(solutore, colori[i], 24), 0u) << "colour " << i << " on the solver's page";
        }
    }
}

// The SVG pages keep their text as <text> elements in a named font with a
// generic fallback (a layout program edits them), the key's outlines as paths;
// the file stays well-formed XML whatever the title holds.
TEST(PagineSvg, TextStaysTextAndTheKeysOutlinesPaths)
{
    if (!stampa_disponibile())
        GTEST_SKIP() << "built without cairo";
    cartella_provvisoria provvisoria;
    const std::string& c = provvisoria.percorso;
    scrivi_file(c + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    std::string uscita;
    // The title holds an ampersand, quotes and angle brackets, which would break the XML if
    // written as they are.
    ASSERT_EQ(esegui_programma(c, "-l 9 --frase 'viva la met\xc3\xa0' --seme 3 --svg p.svg --json p.json "
                                  "--titolo 'Giochi & \"amici\" <estate>' dizio.txt",
                               "", &uscita),
              0)
        << uscita;
    std::string solutore = leggi_file(c + "/p.svg"), chiave = leggi_file(c + "/p-soluzione.svg");
    size_t parole = parole_elencate(leggi_file(c + "/p.json")).size();
    ASSERT_GT(parole, 5u);
    // Every cell's letter, the title, the list's heading and words, the instructions.
    EXPECT_GE(quante_volte(solutore, "<text "), 81 + parole + 3);
    // The 81 are the letters of a 9 by 9 grid; the other two allow for the title and the
    // solution's line.
    EXPECT_GE(quante_volte(chiave, "<text "), 81u + 2);
    for (const std::string* s : {&solutore, &chiave}) {
        // When cairo draws text itself, the SVG holds glyph shapes and not characters; finding
        // that word would mean the text can no longer be edited.
        EXPECT_EQ(s->find("glyph"), std::string::npos) << "text drawn as outlines";
        EXPECT_NE(s->find(">Giochi &amp; &quot;amici&quot; &lt;estate&gt;"), std::string::npos);
        EXPECT_NE(s->find("font-family=\"DejaVu Sans, sans-serif\""), std::string::npos);
    }
    EXPECT_NE(chiave.find(">Soluzione: VIVA LA MET\xc3\x80</text>"), std::string::npos);
    EXPECT_GE(quante_volte(chiave, "<path"), parole);  // one outline each, at least
    // A full XML check runs where xmllint is installed; elsewhere the searches above are the test.
    if (system("command -v xmllint >/dev/null 2>&1") == 0) {
        std::string comando = "cd '" + c + "' && xmllint --noout p.svg p-soluzione.svg";
        EXPECT_EQ(system(comando.c_str()), 0);
    }
}

// Shaped and rectangular puzzles: the masks, their refusals, the files they
// come from, the options, and whole puzzles checked from their exports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#if __has_include(<png.h>)
#include <png.h>
// The PNG tests and their helpers are compiled only when png.h can be included, since they write
// their own images with libpng; without it the rest of the suite still builds and runs.
#define PROVA_PNG 1
#endif
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/riga/forme.h"
#include "dorvelta/riga/opzioni.h"
#include "tests/aiuto.h"

// Column and row steps of the eight directions, clockwise from north. Index d means the same in
// COLONNA, RIGA, the names in verso() and bit d of a direction mask, so the order must change in
// all of them together: index 3 is SE, column +1 and row +1, and index 4 is S, row +1 alone.
static const int COLONNA[8] = {0, 1, 1, 1, 0, -1, -1, -1};
static const int RIGA[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The mask of a text drawing, failing the test when it does not read.
static maschera da_testo(const std::string& testo)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return nothing and so can't be used
    // in a function that returns a value. The test goes on with whatever mask was left.
    maschera m;
    std::string errore;
    EXPECT_EQ(maschera_da_testo(testo, &m, &errore), 1) << errore;
    return m;
}

TEST(Forme, EachNamedShapeFillsItsBoxMirrorsAndHoldsWords)
{
    // Width then height. Square, wide and tall boxes are all tried, so that a shape drawn with the
    // two swapped, or right only in a square, is caught.
    const int misure[][2] = {{15, 15}, {20, 20}, {25, 15}, {12, 20}, {8, 8}};
    // NOMI_FORME ends with a null pointer, so a shape added to the list is tested here with no
    // change.
    for (int i = 0; NOMI_FORME[i]; i++)
        for (const auto& s : misure) {
            const std::string caso = std::string(NOMI_FORME[i]) + " " + std::to_string(s[0]) + "x" + std::to_string(s[1]);
            maschera m = disegna_forma(NOMI_FORME[i], s[0], s[1]);
            // ASSERT on the size, since the loops below index the mask by s[0] and s[1].
            ASSERT_EQ(m.larghezza, s[0]) << caso;
            ASSERT_EQ(m.altezza, s[1]) << caso;
            EXPECT_EQ(m.nome, NOMI_FORME[i]);
            EXPECT_EQ(controlla_maschera(m, 4, 0xFF).tipo, FORMA_BUONA) << caso;
            // As wide as the box, and the same seen in a mirror.
            maschera t = ritaglia_maschera(m);
            // The trimmed mask must keep the full width but may lose up to a third of the height:
            // in a 20x20 box at least 40 / 3 = 13 rows must remain, in an 8x8 one at least 5.
            EXPECT_EQ(t.larghezza, s[0]) << caso;
            EXPECT_GE(t.altezza, s[1] * 2 / 3) << caso;
            // Column c is compared with s[0] - 1 - c: with a width of 15, column 0 pairs with 14
            // and column 7 with itself; with a width of 20, the middle columns 9 and 10 pair up.
            for (int r = 0; r < s[1]; r++)
                for (int c = 0; c < s[0]; c++)
                    ASSERT_EQ(in_maschera(m, r, c), in_maschera(m, r, s[0] - 1 - c)) << caso << " " << r << "," << c;
            // Strictly fewer cells than the box, or a shape that is just the full rectangle would
            // pass all the checks above.
            EXPECT_LT(celle_della_maschera(m), s[0] * s[1]) << caso;
        }
    // An unknown name gives a mask with no cells, which is how a caller can tell it from a real
    // shape.
    EXPECT_TRUE(disegna_forma("quadrifoglio", 10, 10).celle.empty());
    // The heart: two lobes with a notch between them at the top, a point at the bottom.
    maschera cuore = disegna_forma("cuore", 15, 15);
    // Columns 4 and 10 mirror each other round the middle column 7, so this asks for a cell on
    // each lobe and none in the notch.
    EXPECT_TRUE(in_maschera(cuore, 0, 4) && in_maschera(cuore, 0, 10) && !in_maschera(cuore, 0, 7));
    EXPECT_TRUE(in_maschera(cuore, 14, 7) && !in_maschera(cuore, 14, 6) && !in_maschera(cuore, 14, 8));
}

TEST(Forme, AShapeWordsCannotFillIsRefusedSayingWhere)
{
    // In direzioni bit d allows direction d: 1u << 2 is E, 1u << 4 is S and 0xFF is all eight. The
    // messages count rows and columns from 1, so the two cells at indexes 8 and 9 of the fifth row
    // are reported at riga 5, colonna 9.
    struct caso {
        const char* disegno;
        unsigned int direzioni;
        const char* detto;  // "" when the shape is good
    } casi[] = {
        {"#####\n#####\n#####\n#####\n#####\n", 0xFF, ""},
        // A piece of two cells apart from the block.
        {"#####.....\n#####.....\n#####.....\n#####.....\n#####...##\n", 0xFF, "alla riga 5, colonna 9 ha solo 2 caselle"},
        // Touching at a corner only is still one piece.
        {"####....\n####....\n####....\n####....\n....####\n....####\n....####\n....####\n", 0xFF, ""},
        // A cell on a row of its own, with words only across (E): no word passes it.
        {"#####\n#####\n#####\n#####\n#####\n#....\n", 1u << 2, "dalla casella alla riga 6, colonna 1"},
        // Down as well, it lies on the first column's line.
        {"#####\n#####\n#####\n#####\n#####\n#....\n", 1u << 2 | 1u << 4, ""},
    };
    // The same drawing with a single cell on its last row is refused with E alone and accepted
    // once S is added, because the first column then offers a line of six cells through it.
    for (const caso& c : casi) {
        std::string perche = perche_forma_inadatta(da_testo(c.disegno), 4, c.direzioni);
        if (c.detto[0] == 0)
            EXPECT_EQ(perche, "") << c.disegno;
        else
            EXPECT_NE(perche.find(c.detto), std::string::npos) << c.disegno << perche;
    }
    // A default mask has no cells at all; it must get its own message and not count as good for
    // want of a bad cell.
    EXPECT_NE(perche_forma_inadatta(maschera(), 4, 0xFF).find("nessuna casella"), std::string::npos);
}

TEST(Forme, ATextDrawingReadsBackTrimmedAndABadCharacterIsShown)
{
    // Letters (accented ones too) and # are cells, dots and spaces are not; the empty border goes.
    maschera m = da_testo("\r\n.......\r\n..#\xc3\xa8.\r\n  Ab#.\n\n");
    // The drawing's cells lie in columns 2 to 4 of two rows, so 3 by 2 is what trimming leaves.
    // The accented letter is two bytes but must take one column, or the second row would no longer
    // line up under the first.
    ASSERT_EQ(m.larghezza, 3);
    ASSERT_EQ(m.altezza, 2);
    const char* atteso = "##.###";
    // The expected rows \"##.\" and \"###\" are laid end to end, so k / 3 is the row and k % 3 the
    // column.
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(in_maschera(m, k / 3, k % 3), atteso[k] == '#') << k;
    struct caso {
        const char* testo;
        const char* detto;
    } sbagliati[] = {{"###\n#?#\n", "alla riga 2, colonna 2 c'\xc3\xa8 \"?\""},
                     {"...\n. .\n", "nessuna casella"},
                     {"##\t#\n", "alla riga 1, colonna 3"}};
    // A refusal has to return 0 and also name the place, counted from 1. What the failed read
    // leaves in m is not checked.
    for (const caso& c : sbagliati) {
        std::string errore;
        EXPECT_EQ(maschera_da_testo(c.testo, &m, &errore), 0) << c.testo;
        EXPECT_NE(errore.find(c.detto), std::string::npos) << errore;
    }
    // Drawn larger: every cell takes the cell it falls on.
    maschera piccola = da_testo("#.\n.#\n"), grande = scala_maschera(piccola, 4, 6);
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(in_maschera(grande, r, c), (r < 3) == (c < 2)) << r << "," << c;
}

#ifdef PROVA_PNG
TEST(Forme, APngDrawingReadsBackAsItsDarkCells)
{
    cartella_provvisoria provvisoria;
    const std::string nome = provvisoria.percorso + "/croce.png";
    // 40 by 40: a black cross, arms 10 wide, on white; a black square see-through in a corner.
    std::vector<unsigned char> punti(40 * 40 * 2);
    // Each point is two bytes, grey then alpha, hence the * 2 and the + 1.
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++) {
            bool croce = (x >= 15 && x < 25) || (y >= 15 && y < 25);
            // The corner square is as black as the cross but has alpha 0. A reader that dropped
            // the alpha would take it for cells, and the check of the cell at 0,0 below would
            // fail.
            punti[(y * 40 + x) * 2] = croce || (x < 5 && y < 5) ? 0 : 255;
            punti[(y * 40 + x) * 2 + 1] = x < 5 && y < 5 ? 0 : 255;
        }
    png_image immagine;
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    memset(&immagine, 0, sizeof immagine);
    immagine.version = PNG_IMAGE_VERSION;
    immagine.width = immagine.height = 40;
    immagine.format = PNG_FORMAT_GA;
    // The zeros after the name and the points ask libpng for no conversion to 8 bits and for rows
    // packed with no padding, which is how punti is laid out.
    ASSERT_TRUE(png_image_write_to_file(&immagine, nome.c_str(), 0, punti.data(), 0, nullptr));
    maschera m;
    std::string errore;
    ASSERT_EQ(maschera_da_png(leggi_file(nome), &m, &errore), 1) << errore;
    // The mask is first one cell a point; only scala_maschera brings it down to a puzzle's size.
    ASSERT_EQ(m.larghezza, 40);
    ASSERT_EQ(m.altezza, 40);
    // 40 points over 8 cells is 5 points a cell, so the arms from 15 to 24 fall exactly on cells 3
    // and 4 and no cell straddles an edge.
    maschera s = scala_maschera(m, 8, 8);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            EXPECT_EQ(in_maschera(s, r, c), (r >= 3 && r < 5) || (c >= 3 && c < 5)) << r << "," << c;
    EXPECT_EQ(maschera_da_png("non un PNG", &m, &errore), 0);
}
#endif


TEST(Forme, SideAndRectangleOptionsTakeFiveToThirtyForPuzzlesOnly)
{
    struct caso {
        const char* testo;
        int larga, alta;  // 0 when refused
    } lati[] = {{"20x12", 20, 12}, {"12X20", 12, 20}, {"5x30", 5, 30}, {"30", 30, 30}, {"5", 5, 5},
                {"4x10", 0, 0},    {"10x31", 0, 0},   {"20x", 0, 0},   {"x12", 0, 0}, {"20x12x3", 0, 0},
                {"20 x12", 0, 0},  {"31", 0, 0},      {"-5x5", 0, 0}};
    for (const caso& c : lati) {
        int larga = 0, alta = 0;
        EXPECT_EQ(leggi_lato(c.testo, &larga, &alta), c.larga != 0) << c.testo;
        if (c.larga) {
            EXPECT_EQ(larga, c.larga) << c.testo;
            EXPECT_EQ(alta, c.alta) << c.testo;
        }
    }
    struct riga {
        const char* comando;
        int stato;          // leggi_opzioni's: -1 to go on
        const char* detto;  // part of the message, "" for none
    } righe[] = {
        {"--lato 20x12 --json g.json", -1, ""},
        {"--lato 25 --frase roma", -1, ""},
        {"--lato 15 --forma cuore --pdf g.pdf", -1, ""},
        {"--forma albero --quanti 3", -1, ""},
        {"--lato 25", 2, "un lato oltre 20 vale per i giochi"},
        {"--lato 20x12", 2, "un rettangolo vale per i giochi"},
        {"--forma stella", 2, "--forma vale per i giochi"},
        {"--lato 40x12 --json g.json", 2, "ognuna da 5 a 30"},
        {"--lato 21x --json g.json", 2, "come 20x12"},
        {"--forma quadrifoglio --json g.json", 2, "cerchio, cuore, stella, rombo, croce, triangolo, ovale o albero"},
        {"--forma ./nessuna.txt --json g.json", 1, "non esiste"},
        {"--forma g.json --json g.json", 2, "--json e --forma indicano lo stesso file"},
        {"--forma cuore -o cuore --json g.json", -1, ""},
        {"--lato 15 --forma CUORE --pdf g.pdf", -1, ""},
        {"--lato 20x12 --svg g.svg", -1, ""},
        {"--lato 25 --png g.png", -1, ""},
    };
    for (const riga& r : righe) {
        std::string errori;
        // Pages asked of a build without cairo are refused for any grid, not only for a square of 20 or less.
        const bool senza_pagine =
            !stampa_disponibile() && r.stato == -1 && (strstr(r.comando, " g.p") || strstr(r.comando, " g.s"));
        EXPECT_EQ(opzioni_da_riga(r.comando, &errori), senza_pagine ? 1 : r.stato) << r.comando << errori;
        EXPECT_NE(errori.find(senza_pagine ? "compilato senza cairo" : r.detto), std::string::npos) << r.comando << errori;
        if (r.stato == -1 && strstr(r.comando, "20x12")) {
            EXPECT_EQ(lato_dato, 20);
            EXPECT_EQ(larghezza_data, 20);
            EXPECT_EQ(altezza_data, 12);
        }
        if (r.stato == -1 && strstr(r.comando, "CUORE")) {
            EXPECT_STREQ(forma_data, "cuore");  // a shape's name in capitals is still its name
        }
        azzera_opzioni();
    }
}

// A puzzle as its JSON export gives it: the grid's rows (null outside the
// shape as "?"), the solution cells and the words' paths.
struct esportato {
    std::vector<std::string> righe;  // one character a cell: a letter, '?' outside, '_' an empty solution cell
    std::vector<std::pair<int, int>> soluzione;
    // Row and column of the first letter, counted from 0, and an index into RIGA and COLONNA. With
    // the length this is enough to walk the word's cells.
    struct parola {
        int riga, colonna, direzione, lunghezza;
    };
    std::vector<parola> parole;
};

static int verso(const std::string& nome)
{
    // Italian compass names, O being west, in the order of RIGA and COLONNA, so the index found
    // can be used on both directly.
    const char* nomi[] = {"N", "NE", "E", "SE", "S", "SO", "O", "NO"};
    for (int d = 0; d < 8; d++)
        if (nome == nomi[d])
            return d;
    return -1;
}

// Read from the export's own layout: one grid row a line, one word a line (ASCII words only).
static esportato leggi_esportato(const std::string& json)
{
    esportato e;
    size_t p = json.find("\"griglia\": [");
    // Rows are found by their newline, four spaces and bracket, and only before \"soluzione\", so
    // that later lists laid out the same way are not taken for rows. A change to the export's
    // indentation has to be followed here.
    for (p = json.find("\n    [", p); p != std::string::npos && p < json.find("\"soluzione\""); p = json.find("\n    [", p + 1)) {
        // The 6 is the length of the newline, four spaces and bracket just matched; fila is what
        // lies between the brackets.
        std::string riga, fila = json.substr(p + 6, json.find(']', p) - p - 6);
        // One character is added for each cell, then k jumps to the comma: \"A\", null, \"\"
        // becomes A?_. Spaces between cells fall to the continue.
        for (size_t k = 0; k < fila.size(); k++) {
            if (fila.compare(k, 4, "null") == 0)
                riga += '?';
            else if (fila.compare(k, 2, "\"\"") == 0)
                riga += '_';
            else if (fila[k] == '"')
                riga += fila[++k];
            else
                continue;
            k = fila.find(',', k);
            if (k == std::string::npos)
                break;
        }
        e.righe.push_back(riga);
    }
    // 14 is the length of the text searched for, so s starts on the first pair's own bracket.
    size_t s = json.find("\"soluzione\": [") + 14;
    // %n tells how many characters the pair took, and the 2 more skip the comma and space: \"[3,
    // 4], \" is 6 + 2 = 8. The scan ends at the first text that is no pair.
    for (int r, c, n; sscanf(json.c_str() + s, "[%d, %d]%n", &r, &c, &n) == 2; s += static_cast<size_t>(n) + 2)
        e.soluzione.push_back({r, c});
    for (size_t q = json.find("{\"parola\""); q != std::string::npos; q = json.find("{\"parola\"", q + 1)) {
        esportato::parola w;
        char direzione[3] = {};
        // The word itself is skipped with %*, which is not counted, so a full match is 4. The %2
        // keeps the direction within its three bytes, terminator included.
        if (sscanf(json.c_str() + q, "{\"parola\": \"%*[^\"]\", \"riga\": %d, \"colonna\": %d, \"direzione\": \"%2[A-Z]\", "
                   "\"lunghezza\": %d", &w.riga, &w.colonna, direzione, &w.lunghezza) == 4) {
            w.direzione = verso(direzione);
            e.parole.push_back(w);
        }
    }
    return e;
}

TEST(Forme, ShapedPuzzlesKeepTheirWordsInsideAndCoverEveryCellOfTheShape)
{
    // A ring with a hole in the middle, a notched block, a rectangle, a named shape.
    const std::string anello = "##########\n##########\n##########\n###....###\n###....###\n"
                               "###....###\n###....###\n##########\n##########\n##########\n";
    const std::string tacca = "#########\n#########\n#########\n#########\n####.####\n"
                              "###...###\n#########\n#########\n";
    // nome does double duty: it is the stem of the drawing's file and the shape name expected in
    // the export.
    struct caso {
        const char* nome;
        std::string disegno;  // the mask's text file, "" for none
        const char* opzioni;
        int larga, alta;
    } casi[] = {
        {"anello", anello, "--forma anello.txt --frase 'la neve'", 10, 10},
        {"tacca", tacca, "--forma tacca.txt --frase 'buon natale' --riempimento classico --secondi 50", 9, 8},
        {"rettangolo", "", "--lato 14x7 --frase 'mare blu'", 14, 7},
        {"albero", "", "--lato 13 --forma albero --frase 'auguri'", 13, 13},
    };
    for (const caso& c : casi) {
        cartella_provvisoria provvisoria;
        const std::string cartella = provvisoria.percorso;
        if (!c.disegno.empty())
            scrivi_file(cartella + "/" + c.nome + ".txt", c.disegno);
        std::string uscita;
        // A fixed seed makes the run repeatable. The dictionary's path is in quotes so that a
        // space in it doesn't split the argument.
        const std::string comando = std::string(c.opzioni) + " --seme 7 --json g.json '" +
                                    DORVELTA_DIZIONARIO_PREDEFINITO + "'";
        ASSERT_EQ(esegui_programma(cartella, comando, "", &uscita, 120), 0) << c.nome << uscita;
        const std::string json = leggi_file(cartella + "/g.json");
        esportato e = leggi_esportato(json);
        ASSERT_EQ(static_cast<int>(e.righe.size()), c.alta) << c.nome << json;
        // The expected mask is built again from the drawing, the name or the sides, never from the
        // export, so that the two can disagree.
        maschera m = c.disegno.empty() ? (strstr(c.opzioni, "albero") ? disegna_forma("albero", 13, 13)
                                                                      : rettangolo(c.larga, c.alta))
                                       : da_testo(c.disegno);
        for (int r = 0; r < c.alta; r++) {
            ASSERT_EQ(static_cast<int>(e.righe[r].size()), c.larga) << c.nome << " row " << r;
            for (int k = 0; k < c.larga; k++)
                EXPECT_EQ(e.righe[r][k] == '?', !in_maschera(m, r, k)) << c.nome << " " << r << "," << k;
        }
        // Every word's cells in the shape; every cell of it on a word or a solution cell, none both.
        std::vector<std::vector<int>> coperte(c.alta, std::vector<int>(c.larga, 0));
        for (const esportato::parola& w : e.parole)
            for (int i = 0; i < w.lunghezza; i++) {
                // A word at row 2, column 5, direction SE and length 4 covers 2,5 then 3,6 then
                // 4,7 and 5,8.
                int r = w.riga + RIGA[w.direzione] * i, k = w.colonna + COLONNA[w.direzione] * i;
                // ASSERT, so that the test stops before a cell outside the shape is used to index
                // coperte.
                ASSERT_TRUE(in_maschera(m, r, k)) << c.nome << ": a word crosses " << r << "," << k;
                coperte[r][k]++;
            }
        for (const auto& s : e.soluzione) {
            EXPECT_TRUE(in_maschera(m, s.first, s.second)) << c.nome;
            // This must be 0 before the -1 is written: it catches a solution cell that a word
            // covers and also one listed twice.
            EXPECT_EQ(coperte[s.first][s.second], 0) << c.nome;
            coperte[s.first][s.second] = -1;
        }
        // Both a count and -1 differ from 0, so this one comparison says that each cell of the
        // shape is used and that nothing outside it is.
        for (int r = 0; r < c.alta; r++)
            for (int k = 0; k < c.larga; k++)
                EXPECT_EQ(coperte[r][k] != 0, in_maschera(m, r, k)) << c.nome << " " << r << "," << k;
        EXPECT_NE(json.find("\"forma\": {\"nome\": \"" + std::string(c.nome) + "\", \"larghezza\": " +
                            std::to_string(c.larga) + ", \"altezza\": " + std::to_string(c.alta) + "}"),
                  std::string::npos)
            << json.substr(0, 200);
        // The result file: the rectangle's rows and columns, " c " a cell, blank outside the shape.
        const std::string risultato = leggi_file(cartella + "/output.txt");
        // A byte offset, not a column, since accented letters make rows of equal width differ in
        // bytes. An all-ASCII row of 10 cells is 30 bytes and its line end.
        size_t i = 0;
        for (int r = 0; r < c.alta; r++) {
            for (int k = 0; k < c.larga; k++) {
                // ASSERT, because once the offset is out of step every later cell would fail as
                // well.
                ASSERT_EQ(risultato.substr(i, 1), " ") << c.nome << " " << r << "," << k;
                EXPECT_EQ(risultato[i + 1] == ' ', !in_maschera(m, r, k)) << c.nome << " " << r << "," << k;
                // The cast matters where char is signed: a lead byte such as 0xC3 would be
                // negative there and never reach 0xC0.
                i += static_cast<unsigned char>(risultato[i + 1]) >= 0xC0 ? 4 : 3;  // a UTF-8 letter is two bytes
            }
            ASSERT_EQ(risultato.substr(i, 2), "\r\n") << c.nome << " row " << r;
            i += 2;
        }
        // A blank line closes the grid, which also shows that no extra row follows.
        EXPECT_EQ(risultato.substr(i, 2), "\r\n") << c.nome;
        // The separate checking program judges the export on its own; system() gives 0 only when
        // it ran and exited with 0.
        std::string controllo = "'" + std::string(VERIFICA_PUZZLE_BIN) + "' --json '" + cartella + "/g.json' >/dev/null 2>&1";
        EXPECT_EQ(system(controllo.c_str()), 0) << c.nome;
    }
}

TEST(Forme, AShapeInPiecesIsRefusedBeforeTheSearch)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/pezzi.txt", "######..\n######..\n######..\n######..\n######..\n######.#\n");
    std::string uscita;
    const std::string comando = std::string("--forma pezzi.txt --frase roma --json g.json '") +
                                DORVELTA_DIZIONARIO_PREDEFINITO + "'";
    EXPECT_EQ(esegui_programma(cartella, comando, "", &uscita, 60), 1) << uscita;
    EXPECT_NE(uscita.find("quello che comincia alla riga 6, colonna 8 ha solo 1 casella"), std::string::npos) << uscita;
    EXPECT_EQ(leggi_file(cartella + "/g.json"), "");
    // Drawn with a margin the place is still the file's line and column, where it is to be mended.
    scrivi_file(cartella + "/margine.txt", "\n\n   ######..\n   ######..\n   ######..\n   ######..\n   ######..\n   ######.#\n");
    const std::string con_margine = std::string("--forma margine.txt --frase roma --json g.json '") +
                                    DORVELTA_DIZIONARIO_PREDEFINITO + "'";
    EXPECT_EQ(esegui_programma(cartella, con_margine, "", &uscita, 60), 1) << uscita;
    EXPECT_NE(uscita.find("quello che comincia alla riga 8, colonna 11 ha solo 1 casella"), std::string::npos) << uscita;
    scrivi_file(cartella + "/isolata.txt", "\n  ######\n  ######\n  ######\n  ######\n  ######\n  ######\n        #\n");
    const std::string isolata = std::string("--forma isolata.txt --direzioni E,S --frase roma --json g.json '") +
                                DORVELTA_DIZIONARIO_PREDEFINITO + "'";
    EXPECT_EQ(esegui_programma(cartella, isolata, "", &uscita, 60), 1) << uscita;
    EXPECT_NE(uscita.find("dalla casella alla riga 8, colonna 9 non passa"), std::string::npos) << uscita;
    EXPECT_EQ(leggi_file(cartella + "/g.json"), "");
}

// Too many solution cells for a grid's cells: the advice is about what was given, a phrase or a count.
TEST(Forme, TooLongAPhraseForTheGridIsToldToBeShorter)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    struct caso {
        const char* opzioni;
        const char* detto;
    } casi[] = {
        {"--frase 'questa frase lunga'", "La griglia ha 30 caselle: ne tiene al massimo una ogni 6 per la soluzione. "
                                         "Usa una frase pi\xc3\xb9 corta o un lato pi\xc3\xb9 grande.\n"},
        {"--soluzione 8", "La griglia ha 30 caselle: ne tiene al massimo una ogni 6 per la soluzione. "
                          "Scegli meno caselle o un lato pi\xc3\xb9 grande.\n"},
    };
    for (const caso& c : casi) {
        std::string uscita;
        const std::string comando = std::string("--lato 6x5 ") + c.opzioni + " --json g.json '" +
                                    DORVELTA_DIZIONARIO_PREDEFINITO + "'";
        EXPECT_EQ(esegui_programma(cartella, comando, "", &uscita, 60), 1) << uscita;
        EXPECT_NE(uscita.find("Lunghezza soluzione errata: deve essere da 1 a 5.\n"), std::string::npos) << uscita;
        EXPECT_NE(uscita.find(c.detto), std::string::npos) << uscita;
        EXPECT_EQ(leggi_file(cartella + "/g.json"), "");
    }
}

// Theme words that no line of a rectangle holds: the refusal names the grid, not a square of its longer side.
TEST(Forme, AThemeARectangleCannotHoldIsRefusedNamingTheGrid)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/tema.txt", "montagna\n");  // 8 letters; the columns have 5 cells
    std::string uscita;
    const std::string comando = std::string("--lato 30x5 --direzioni N,S --tema tema.txt --soluzione 3 --seme 1 "
                                            "--json g.json '") + DORVELTA_DIZIONARIO_PREDEFINITO + "'";
    EXPECT_EQ(esegui_programma(cartella, comando, "", &uscita, 60), 1) << uscita;
    EXPECT_NE(uscita.find("\nLe parole del tema non entrano tutte nella griglia di 30 colonne per 5 righe: "
                          "prova una griglia pi\xc3\xb9 grande"),
              std::string::npos)
        << uscita;
    EXPECT_EQ(uscita.find("quadrato"), std::string::npos) << uscita;
    EXPECT_EQ(leggi_file(cartella + "/g.json"), "");
}

TEST(Forme, EveryPuzzleOfABookTakesTheShape)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    std::string uscita;
    const std::string comando = std::string("--quanti 3 --seme 20 --soluzione 3 --lato 11x9 --forma rombo --json g.json -o libro '") +
                                DORVELTA_DIZIONARIO_PREDEFINITO + "'";
    ASSERT_EQ(esegui_programma(cartella, comando, "", &uscita, 120), 0) << uscita;
    maschera m = disegna_forma("rombo", 11, 9);
    // The book's exports are numbered from 001 in the folder given with -o. All three are held
    // against one mask, so a shape applied to the first puzzle alone would fail at 002.
    for (const char* n : {"001", "002", "003"}) {
        const std::string json = leggi_file(cartella + "/libro/puzzle-" + n + ".json");
        EXPECT_NE(json.find("\"forma\": {\"nome\": \"rombo\", \"larghezza\": 11, \"altezza\": 9}"), std::string::npos) << n;
        esportato e = leggi_esportato(json);
        ASSERT_EQ(e.righe.size(), 9u) << n;
        for (int r = 0; r < 9; r++)
            for (int k = 0; k < 11; k++)
                EXPECT_EQ(e.righe[r][k] == '?', !in_maschera(m, r, k)) << n << " " << r << "," << k;
    }
}

TEST(FormeOstili, ADrawingSavedByAnyEditorReadsAsDrawnAndOtherTextIsRefused)
{
    struct caso {
        std::string testo;
        int larga, alta;    // 0 when refused
        const char* detto;  // part of the refusal
    } casi[] = {
        // An editor's UTF-8 mark before the first row is no cell.
        {"\xef\xbb\xbf#####\n#####\n#####\n#####\n#####\n", 5, 5, ""},
        // Rows ended by a carriage return alone, or by both.
        {"#####\r#####\r#####\r#####\r#####\r", 5, 5, ""},
        {"#####\r\n#####\r\n#####\r\n#####\r\n#####", 5, 5, ""},
        {"##\t##\n", 0, 0, "colonna 3 c'\xc3\xa8 una tabulazione"},
        {std::string("##\0##\n", 6), 0, 0, "colonna 3 c'\xc3\xa8 il carattere di codice 0"},
        // Accented letters in UTF-8 are a cell each; a byte of a letter's
        // continuation standing alone (a Latin-1 degree sign) is refused where it is.
        {"\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\n\xe2\x96\x88####\n#####\n#####\n#####\n", 5, 5, ""},
        {"#####\n##\xb0##\n#####\n#####\n#####\n", 0, 0, "alla riga 2, colonna 3 c'\xc3\xa8 il carattere di codice 176"},
        // Two cells far apart would make a box of 90 billion cells.
        {"#" + std::string(300000, '\n') + std::string(300000, ' ') + "#\n", 0, 0, "300001 colonne per 300001 righe"},
        {std::string(4096, '#') + std::string(4095, '\n') + "#", 4096, 4096, ""},
        {std::string(4097, '#') + std::string(4095, '\n') + "#", 0, 0, "troppo grande"},
    };
    for (const caso& c : casi) {
        maschera m;
        std::string errore;
        const std::string mostrato = c.testo.substr(0, 20);
        ASSERT_EQ(maschera_da_testo(c.testo, &m, &errore), c.larga != 0) << mostrato << errore;
        if (c.larga) {
            EXPECT_EQ(m.larghezza, c.larga) << mostrato;
            EXPECT_EQ(m.altezza, c.alta) << mostrato;
            EXPECT_EQ(static_cast<int>(m.celle.size()), c.larga * c.alta) << mostrato;
        } else {
            EXPECT_NE(errore.find(c.detto), std::string::npos) << mostrato << errore;
        }
    }
}

TEST(FormeOstili, WhatIsNoShapeFileIsRefusedAtOnceSayingWhy)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    ASSERT_EQ(mkdir((cartella + "/cartella").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((cartella + "/fifo").c_str(), 0600), 0);
    // A relative link target is resolved from the link's own folder, so this reaches the FIFO made
    // above. The check must look at what the link leads to.
    ASSERT_EQ(symlink("fifo", (cartella + "/al_fifo").c_str()), 0);
    ASSERT_EQ(symlink("nessuno", (cartella + "/rotto").c_str()), 0);
    // 2 << 20 is 2,097,152 bytes, all on one row.
    scrivi_file(cartella + "/lunga.txt", std::string(2 << 20, '#'));
    scrivi_file(cartella + "/quadro.txt", "#####\n#####\n#####\n#####\n#####\n");
    scrivi_file(cartella + "/uno.txt", "...\n.#.\n");
    // A bare word that is no known shape, such as nessuna, is a usage error with status 2, while
    // ./nessuna.txt is plainly a path and gives the missing file's status 1.
    struct caso {
        const char* opzioni;
        int stato;
        const char* detto;
    } casi[] = {
        {"--forma cartella", 1, "\"cartella\" \xc3\xa8 una cartella"},
        // A FIFO nobody writes to would hold a plain open for ever: the bound of the run catches that.
        {"--forma fifo", 1, "\"fifo\" non \xc3\xa8 un file regolare"},
        {"--forma al_fifo", 1, "non \xc3\xa8 un file regolare"},
        {"--forma /dev/zero", 1, "non \xc3\xa8 un file regolare"},
        {"--forma rotto", 1, "\"rotto\" non esiste"},
        {"--forma ./nessuna.txt", 1, "non esiste"},
        {"--forma nessuna", 2, "--forma vuole cerchio"},
        {"--forma lunga.txt", 1, "troppo lunga per essere una forma"},
        {"--forma uno.txt", 1, "\"uno.txt\" \xc3\xa8 di 1 colonna per 1 riga: ognuna va da 5 a 30"},
        // Written over, the drawing would be lost: under another name it is the same file.
        {"--forma quadro.txt --pdf ./quadro.txt", 2, "--pdf e --forma indicano lo stesso file"},
    };
    for (const caso& c : casi) {
        std::string uscita, errori;
        const std::string comando = std::string(c.opzioni) + " --frase roma --json g.json '" + DORVELTA_DIZIONARIO_PREDEFINITO + "'";
        // The bound is short because each case should be refused before any search begins; a run
        // that hangs on the FIFO or reads /dev/zero without end fails here.
        EXPECT_EQ(esegui_programma(cartella, comando, "", &uscita, 10, &errori), c.stato) << c.opzioni << errori;
        EXPECT_NE(errori.find(c.detto), std::string::npos) << c.opzioni << errori;
        // All cases share one folder, so a g.json written by any of them shows up at once.
        EXPECT_EQ(access((cartella + "/g.json").c_str(), F_OK), -1) << c.opzioni;
    }
    // Checked after all the runs: the refused --pdf must not have emptied or replaced the drawing.
    EXPECT_EQ(leggi_file(cartella + "/quadro.txt"), "#####\n#####\n#####\n#####\n#####\n");
}

TEST(FormeOstili, AFileNameThatIsNoTextGivesTheShapeAPlainName)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    // Bytes that are no UTF-8 and a control character (given through a glob): the export would be no
    // JSON, the console garbled.
    scrivi_file(cartella + "/\xff\x01z.txt", "#####\n#####\n#####\n#####\n#####\n");
    std::string uscita;
    // The pattern is left unquoted so that it expands to the odd file name, which then never has
    // to be written in the command itself.
    const std::string comando = std::string("--seme 5 --forma *z.txt --frase roma --json g.json '") +
                                DORVELTA_DIZIONARIO_PREDEFINITO + "'";
    ASSERT_EQ(esegui_programma(cartella, comando, "", &uscita, 60), 0) << uscita;
    // The name falls back to \"disegno\" in both the console and the export, while the 5 by 5 size
    // shows that the file was still read.
    EXPECT_NE(uscita.find("Griglia: disegno, 5 colonne per 5 righe"), std::string::npos) << uscita;
    EXPECT_NE(leggi_file(cartella + "/g.json").find("\"forma\": {\"nome\": \"disegno\", \"larghezza\": 5"),
              std::string::npos);
}

#ifdef PROVA_PNG
// The CRC of a PNG chunk's type and data.
static unsigned int crc_png(const std::string& dati)
{
    // The CRC-32 that PNG uses: it starts from all ones, takes each byte lowest bit first and is
    // inverted at the end. Both inversions are needed for libpng to accept the result.
    unsigned int c = 0xFFFFFFFFu;
    // Unsigned bytes, since a negative char would be widened with ones and spoil the upper bits of
    // c.
    for (unsigned char b : dati) {
        c ^= b;
        for (int k = 0; k < 8; k++)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// The PNG's bytes with the header declaring `larga` by `alta` points, its CRC made right again.
static std::string con_misura(std::string png, unsigned int larga, unsigned int alta)
{
    // The header's data starts at byte 16, after the 8-byte signature and the chunk's length and
    // type: width at 16, height at 20, highest byte first. 100000 is written as 00 01 86 A0.
    for (int k = 0; k < 4; k++) {
        png[16 + k] = static_cast<char>(larga >> (24 - 8 * k));
        png[20 + k] = static_cast<char>(alta >> (24 - 8 * k));
    }
    // The CRC covers the chunk's 4-byte type and 13 bytes of data but not its length, hence 17
    // bytes from 12. It is stored right after them, at 29. Left stale, it would be the reason for
    // refusal in place of the size.
    const unsigned int crc = crc_png(png.substr(12, 17));
    for (int k = 0; k < 4; k++)
        png[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
    return png;
}

// A grey PNG of `larga` by `alta` points, dark where `nero` says, as libpng writes it.
static std::string png_grigio(int larga, int alta, bool (*nero)(int, int), int bit = 8)
{
    cartella_provvisoria provvisoria;
    const std::string nome = provvisoria.percorso + "/p.png";
    std::vector<unsigned short> punti(static_cast<size_t>(larga * alta));
    for (int y = 0; y < alta; y++)
        for (int x = 0; x < larga; x++)
            punti[static_cast<size_t>(y * larga + x)] = nero(x, y) ? 0 : 0xFFFF;
    // Narrowing keeps the low byte, which turns 0xFFFF into 0xFF and leaves 0 as it is, so both
    // depths hold the same picture.
    std::vector<unsigned char> otto(punti.begin(), punti.end());
    png_image immagine;
    memset(&immagine, 0, sizeof immagine);
    immagine.version = PNG_IMAGE_VERSION;
    immagine.width = static_cast<unsigned int>(larga);
    immagine.height = static_cast<unsigned int>(alta);
    immagine.format = bit == 16 ? PNG_FORMAT_LINEAR_Y : PNG_FORMAT_GRAY;
    // libpng takes 16-bit samples for the linear format and bytes for the other, so the buffer
    // must match the format set above. The cast gives the two branches a common pointer type.
    EXPECT_TRUE(png_image_write_to_file(&immagine, nome.c_str(), 0,
                                        bit == 16 ? static_cast<void*>(punti.data()) : otto.data(), 0, nullptr));
    return leggi_file(nome);
}

TEST(FormeOstili, ABrokenOrOversizedPngIsRefusedWithoutReadingItsPoints)
{
    // A dark disc round 10,10: a squared distance under 80 is a radius of just under 9 points.
    const std::string buono = png_grigio(20, 20, [](int x, int y) { return (x - 10) * (x - 10) + (y - 10) * (y - 10) < 80; });
    // The header and its CRC end at byte 33, so this makes the edits at fixed offsets stay inside
    // the data.
    ASSERT_GT(buono.size(), 40u);
    std::string crc_rotto = buono;
    // Changes the height's highest byte and leaves the CRC alone: the header would now declare
    // 16,777,236 rows, but has to be refused for its CRC before that size counts.
    crc_rotto[20] ^= 1;
    // The last 12 bytes are the closing chunk, which holds no points, so losing it alone does no
    // harm. 4096 by 4096 passes the size limit and fails only for want of data, while 4097 by 4096
    // is stopped by the limit. PNG itself allows no side of 0 or of 2^31.
    struct caso {
        const char* nome;
        std::string dati;
        const char* detto;  // "" when it reads
    } casi[] = {
        {"buono", buono, ""},
        {"a 16 bit", png_grigio(20, 20, [](int x, int) { return x < 10; }, 16), ""},
        {"solo la firma", buono.substr(0, 8), "non \xc3\xa8 un PNG"},
        {"troncato", buono.substr(0, buono.size() / 2), "troncato o rovinato"},
        {"senza la fine", buono.substr(0, buono.size() - 12), ""},
        {"CRC sbagliato", crc_rotto, "non \xc3\xa8 un PNG"},
        // Declared far larger than its data: refused before anything is made for its points.
        {"100000 per 100000", con_misura(buono, 100000, 100000), "troppo grande"},
        {"4097 per 4096", con_misura(buono, 4097, 4096), "troppo grande"},
        {"0 per 0", con_misura(buono, 0, 0), "non \xc3\xa8 un PNG"},
        {"2^31 per 1", con_misura(buono, 0x80000000u, 1), "non \xc3\xa8 un PNG"},
        {"4096 per 4096 in pochi byte", con_misura(buono, 4096, 4096), "troncato o rovinato"},
    };
    for (const caso& c : casi) {
        maschera m;
        std::string errore;
        const int letto = maschera_da_png(c.dati, &m, &errore);
        if (c.detto[0] == 0) {
            EXPECT_EQ(letto, 1) << c.nome << errore;
            EXPECT_EQ(m.larghezza * m.altezza, static_cast<int>(m.celle.size())) << c.nome;
        } else {
            EXPECT_EQ(letto, 0) << c.nome;
            EXPECT_NE(errore.find(c.detto), std::string::npos) << c.nome << errore;
        }
    }
}

TEST(FormeOstili, APngLargerThanAnyTextDrawingIsStillReadAsAShape)
{
    cartella_provvisoria provvisoria;
    const std::string nome = provvisoria.percorso + "/rumore.png";
    // Grey noise round a black square: it hardly compresses, and takes more bytes than a text drawing may.
    const int lato = 1200;
    std::vector<unsigned char> punti(lato * lato);
    // Any start but 0 would do: shifts and exclusive ors of 0 stay 0, and the noise would be flat
    // black.
    unsigned int h = 1;
    for (int k = 0; k < lato * lato; k++) {
        // A xorshift generator, so the noise looks random but the picture is the same on every
        // run.
        h ^= h << 13, h ^= h >> 17, h ^= h << 5;
        const int x = k % lato, y = k / lato;
        // The square spans 501 to 699 both ways, 199 points a side; elsewhere the point is the low
        // byte of h.
        punti[static_cast<size_t>(k)] = x > 500 && x < 700 && y > 500 && y < 700 ? 0 : static_cast<unsigned char>(h);
    }
    png_image immagine;
    memset(&immagine, 0, sizeof immagine);
    immagine.version = PNG_IMAGE_VERSION;
    immagine.width = immagine.height = lato;
    immagine.format = PNG_FORMAT_GRAY;
    ASSERT_TRUE(png_image_write_to_file(&immagine, nome.c_str(), 0, punti.data(), 0, nullptr));
    // Makes sure the case tests what it means to: the raw points are 1,440,000 bytes, and better
    // compression could bring the file under 1,048,576.
    ASSERT_GT(leggi_file(nome).size(), 1u << 20);
    std::string errore;
    int uso = 0;
    // Read through leggi_forma_data and not maschera_da_png, because the limit on bytes applies to
    // the file, before its contents are decoded.
    EXPECT_EQ(leggi_forma_data(nome.c_str(), &errore, &uso), 1) << errore;
    azzera_forme();
}
#endif

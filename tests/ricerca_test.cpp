// The word placement search and word removal on small grids and dictionaries.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "dorvelta/ricerca/confronto.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/ricerca/usate.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

// Runs the placement search, the path comparison and word removal on grids of side 5 to 8 and
// checks the results against values worked out by hand. The grid, the cells' word lists and the
// used flags are globals, so each test that touches them starts with prepara, which loads a
// dictionary and resets them. Words go by their line in the dictionary, from 0, and cells by x and
// y from 1. posa lays a word without a search and leggi_percorso reads letters back.
static void prepara(const std::string& dizionario, int lato)
{
    ASSERT_EQ(carica_testo(dizionario), 1);
    dimensione = lato;
    inizializza();
    azzera_usate();
}

// Lays word w along a path as the search would, used flag included.
static void posa(int w, int x, int y, int d)
{
    segna_usata(w);
    // A copy, because basegriglia wants a writable buffer: the same argument receives the letters
    // when the last one is 0, as in leggi_percorso.
    std::string lettere(lettere_di(w), lunghezza[w]);
    basegriglia(x, y, d, lunghezza[w], &lettere[0], w, nullptr, 1);
}

static std::string leggi_percorso(int x, int y, int d, int n)
{
    char lettere[32];
    unsigned char conti[32];
    basegriglia(x, y, d, n, lettere, 0, conti, 0);
    return std::string(lettere, n);
}

// ALBERO has six letters and cannot fit a side of 5, so each seed must lay CASA, and only
// directions 2, 3 and 4 stay on the square from (1,1).
TEST(Ricerca, CasaFromTheCornerGoesRightDiagonalOrDown)
{
    for (unsigned int seme = 1; seme <= 40; seme++) {
        prepara("ALBERO\r\nCASA\r\n", 5);
        semina(seme);
        ASSERT_EQ(inserisci_parola(1, 1), 1);
        EXPECT_EQ(parolausata[0], 0);
        EXPECT_EQ(parolausata[1], 1);
        int trovate = 0;
        for (int d : {2, 3, 4})
            trovate += leggi_percorso(1, 1, d, 4) == "CASA";
        EXPECT_EQ(trovate, 1) << seme;
        EXPECT_EQ(inserisci_parola(1, 5), 0) << "CASA is taken";
    }
}

TEST(Ricerca, HemmedInCellFailsAndLeavesTheGridAlone)
{
    prepara("CASA\r\n", 5);
    // Rows and columns 2 and 4 are blocked, which closes all eight neighbours of (3,3).
    for (int x = 1; x <= 5; x++)
        for (int y = 1; y <= 5; y++)
            if ((x == 2 || x == 4 || y == 2 || y == 4) && !(x == 3 && y == 3))
                griglia[x][y] = BLOCCATA;
    unsigned char prima[LATO_GRIGLIA][LATO_GRIGLIA];
    memcpy(prima, griglia, sizeof prima);
    semina(5);
    EXPECT_EQ(inserisci_parola(3, 3), 0);
    EXPECT_EQ(memcmp(prima, griglia, sizeof prima), 0);
    EXPECT_EQ(parolausata[0], 0);
}

TEST(Ricerca, ConfrontaLevels)
{
    struct caso {
        const char* percorso;
        unsigned char conti[4];
        // A cell that disagrees passes only if its count is at most livello: COSA against CASA
        // differs in the second cell, so a count of 8 passes at level 8 and 9 does not. An empty
        // cell takes any letter.
        int livello, atteso;
    } casi[] = {
        {"CASA", {1, 1, 1, 1}, 0, 1},
        {"COSA", {0, 1, 0, 0}, 0, 0},
        {"COSA", {0, 1, 0, 0}, 1, 1},
        {"COSA", {0, 2, 0, 0}, 1, 0},
        {"COSA", {0, 8, 0, 0}, 8, 1},
        {"COSA", {0, 9, 0, 0}, 8, 0},
        {"\0\0\0\0", {0, 0, 0, 0}, 0, 1},
        {"CASA", {17, 1, 1, 1}, 8, 0},  // a full cell takes no more words
        {"CASA", {16, 1, 1, 1}, 8, 1},
    };
    for (const auto& c : casi)
        EXPECT_EQ(confronta(c.percorso, "CASA", c.conti, 4, c.livello), c.atteso)
            << c.percorso << " " << int(c.conti[1]) << " " << c.livello;
}

TEST(Ricerca, ScanTakesTheFirstFitAtOrAfterTheRandomStartWrapping)
{
    // Words 1, 3 and 5 fit "C?SA" with its second cell empty; word 2 is used.
    const std::string dizionario = "PANE\r\nCASA\r\nCOSA\r\nCESA\r\nALBERO\r\nCUSA\r\n";
    for (unsigned int seme = 1; seme <= 60; seme++) {
        prepara(dizionario, 6);
        char traccia[] = "C";
        basegriglia(1, 1, 2, 1, traccia, 0, nullptr, 1);
        segna_usata(2);
        semina(seme);
        // Repeats the search's own first draw to predict its choice: a start of 2 meets the used
        // COSA and moves on to 3, a start of 4 passes over ALBERO and takes 5.
        unsigned int inizio = static_cast<unsigned int>(casuale()) % numeroparole;
        unsigned int atteso = 0;
        for (unsigned int k = 0; k < numeroparole; k++) {
            unsigned int w = (inizio + k) % numeroparole;
            if (w == 1 || w == 3 || w == 5) {
                atteso = w;
                break;
            }
        }
        // Seeding again makes the search draw the same start as the prediction above.
        semina(seme);
        ASSERT_EQ(scrivi_parola_dorvelta(1, 1, 2, 4, 0), 1);
        // The last cell was empty before, so entry 0 of its list is the new word; cell (1,1)
        // already lists the C laid as word 0.
        EXPECT_EQ(griglia_parole[4][1][0], static_cast<int>(atteso)) << seme;
        EXPECT_EQ(parolausata[atteso], 1);
    }
}

TEST(Ricerca, FullCellFailsEveryCandidateButStillDrawsTheStart)
{
    prepara("CASA\r\nCOSA\r\n", 5);
    griglia[2][1] = 'A';
    griglia_numero[2][1] = PAROLE_PER_CASELLA;
    semina(9);
    // The first draw is dropped and the second kept: if the failed search draws exactly once, the
    // next draw after it equals seconda.
    casuale();
    int seconda = casuale();
    semina(9);
    EXPECT_EQ(scrivi_parola_dorvelta(1, 1, 2, 4, 8), 0);
    EXPECT_EQ(casuale(), seconda);
    EXPECT_EQ(parolausata[0] + parolausata[1], 0);
}

TEST(Ricerca, AgreeingCandidateAtLevelOneStillRipsUpLoneWords)
{
    prepara("CASA\r\nCASA\r\n", 6);
    posa(0, 1, 1, 2);  // CASA along row 1, alone in each of its cells
    semina(3);
    // Word 0 is used, so word 1 is the candidate. Its letters all agree, yet word 0 goes because
    // each of its cells has a count of 1, within the level.
    ASSERT_EQ(scrivi_parola_dorvelta(1, 1, 2, 4, 1), 1);
    EXPECT_EQ(parolausata[0], 0);
    EXPECT_EQ(parolausata[1], 1);
    for (int x = 1; x <= 4; x++) {
        EXPECT_EQ(griglia_numero[x][1], 1);
        EXPECT_EQ(griglia_parole[x][1][0], 1);
    }
    EXPECT_EQ(leggi_percorso(1, 1, 2, 4), "CASA");
}

TEST(Rimozione, CrossingWordLeavesSharedCellWithItsLetter)
{
    prepara("CASA\r\nSALE\r\n", 6);
    posa(0, 1, 2, 2);
    posa(1, 3, 2, 4);
    // The S at (3,2) belongs to both words, so its count drops from 2 to 1 and the letter stays;
    // the other three cells of SALE empty.
    togli_parola(1);
    EXPECT_EQ(parolausata[1], 0);
    EXPECT_EQ(griglia_numero[3][2], 1);
    EXPECT_EQ(griglia[3][2], 'S');
    for (int y = 3; y <= 5; y++)
        EXPECT_EQ(griglia[3][y], 0);
    togli_parola(0);  // word 0 is found and removed like any other
    EXPECT_EQ(blocchi_vuoti(), 1);
    for (int x = 1; x <= 4; x++)
        EXPECT_EQ(griglia_numero[x][2] + griglia[x][2], 0);
    segna_usata(1);
    togli_parola(1);  // not in the grid: only the flag changes
    EXPECT_EQ(parolausata[1], 0);
}

TEST(Rimozione, CellWithTwoWordsAtLevelsTwoAndOne)
{
    const std::string dizionario = "PANE\r\nCOSE\r\nORSO\r\nPALO\r\nNOTA\r\nMARE\r\nCASA\r\nRANA\r\n";
    for (int livello : {1, 2}) {
        prepara(dizionario, 8);
        posa(5, 1, 3, 2);  // MARE along row 3
        posa(7, 3, 1, 4);  // RANA down column 3, crossing at (3,3)
        // The path is the single cell (3,3) with a count of 2: level 1 leaves both words, level 2
        // removes both, including their cells off the path.
        cancella_parole(3, 3, 3, 1, livello);
        bool tolte = livello == 2;
        EXPECT_EQ(parolausata[5], tolte ? 0 : 1);
        EXPECT_EQ(parolausata[7], tolte ? 0 : 1);
        EXPECT_EQ(griglia_numero[3][3], tolte ? 0 : 2);
        EXPECT_EQ(griglia[1][3], tolte ? 0 : 'M');
        EXPECT_EQ(griglia[3][1], tolte ? 0 : 'R');
    }
    prepara(dizionario, 8);
    posa(0, 1, 1, 2);
    cancella_parole(1, 1, 2, 4, 0);
    EXPECT_EQ(parolausata[0], 1) << "level 0 never removes";
}

TEST(Rimozione, ACellsListKeepsItsOrderAndClearsItsLastSlot)
{
    // Three words through (3,3), the middle one taken out, then the first:
    // the others move down in order and every slot past the count is 0, as
    // the words listed later are appended there.
    prepara("MARE\r\nRANA\r\nCARO\r\nPALO\r\n", 8);
    posa(0, 1, 3, 2);  // MARE along row 3: R at (3,3)
    posa(1, 3, 3, 4);  // RANA down from (3,3)
    posa(2, 1, 1, 3);  // CARO on the diagonal: R at (3,3)
    ASSERT_EQ(griglia_numero[3][3], 3);
    const auto lista = [] {
        return std::vector<int>(griglia_parole[3][3], griglia_parole[3][3] + PAROLE_PER_CASELLA);
    };
    std::vector<int> attesa(PAROLE_PER_CASELLA, 0);
    togli_parola(1);
    attesa[0] = 0;
    attesa[1] = 2;
    EXPECT_EQ(lista(), attesa);
    EXPECT_EQ(griglia_numero[3][3], 2);
    togli_parola(0);
    attesa[0] = 2;
    attesa[1] = 0;
    EXPECT_EQ(lista(), attesa);
    togli_parola(2);
    EXPECT_EQ(lista(), std::vector<int>(PAROLE_PER_CASELLA, 0));
    EXPECT_EQ(griglia[3][3], 0);
}

TEST(Rimozione, RemovalsCascadeAlongThePath)
{
    // A lies on the path over two cells: alone in the first, crossed by B in
    // the second. At level 1 both go, as the second cell's count has dropped.
    prepara("CASA\r\nSALE\r\nPINO\r\n", 6);
    posa(0, 1, 1, 2);  // A = CASA on row 1, cells (1..4, 1)
    posa(1, 3, 1, 4);  // B = SALE down from (3,1)
    // At (2,1) CASA is alone and goes, which lowers (3,1) from 2 to 1, so SALE goes too. Counts
    // taken before the walk would have kept it.
    cancella_parole(2, 1, 2, 3, 1);  // path over (2,1), (3,1), (4,1)
    EXPECT_EQ(parolausata[0], 0);
    EXPECT_EQ(parolausata[1], 0);
    EXPECT_EQ(griglia_numero[3][1], 0);
    EXPECT_EQ(griglia[3][2], 0);
}

TEST(Ricerca, DuplicateLinesAreTwoWords)
{
    prepara("CASA\r\nCASA\r\n", 5);
    semina(11);
    ASSERT_EQ(inserisci_parola(1, 1), 1);
    // Succeeds because the second CASA has its own index and used flag; with a single CASA line
    // the same call returns 0.
    ASSERT_EQ(inserisci_parola(1, 5), 1);
    EXPECT_EQ(parolausata[0] + parolausata[1], 2);
}

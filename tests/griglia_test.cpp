// The grid model, its path tests and walk, and the solution cells.
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "dorvelta/ricerca/probabilita.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/usate.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

// Checks the grid kept in globals, where cells run from 1 to dimensione and a ring of BLOCCATA
// cells surrounds them. Most tests start from this reset; the side must be set before inizializza,
// which places the border by it. Paths are then tested and written with basegriglia, and solution
// cells are drawn by inserisci_soluzione from soluzione and the seeded generator. Seeding again
// replays the same draws, which lets several tests predict a layout or compare two.
static void griglia_nuova(int lato)
{
    dimensione = lato;
    inizializza();
    azzera_usate();
}

TEST(Griglia, ResetBlocksTheBorderAcrossTheWholeStorage)
{
    griglia_nuova(5);
    // The border lines run the full length of the storage, not just from 0 to 6, so they stay
    // closed beyond the corners of a small square.
    for (int i = 0; i < LATO_GRIGLIA; i++) {
        EXPECT_EQ(griglia[i][0], BLOCCATA);
        EXPECT_EQ(griglia[i][6], BLOCCATA);
        EXPECT_EQ(griglia[0][i], BLOCCATA);
        EXPECT_EQ(griglia[6][i], BLOCCATA);
    }
    for (int x = 1; x < LATO_GRIGLIA; x++)
        for (int y = 1; y <= 5; y++)
            EXPECT_EQ(griglia[x][y], x == 6 ? BLOCCATA : 0) << x << "," << y;
    EXPECT_EQ(blocchi_vuoti(), 1);
}

TEST(Griglia, ResetClearsCountsListsAndUsedFlags)
{
    ASSERT_EQ(carica_testo("CASA\r\nALBERO\r\n"), 1);
    griglia_nuova(5);
    char lettere[] = "CASA";
    // Writes CASA from (1,1) eastwards under word number 1, which is ALBERO in this dictionary.
    // The mismatch does not matter, as only the traces left for the reset to clear count here.
    basegriglia(1, 1, 2, 4, lettere, 1, nullptr, 1);
    segna_usata(1);
    inizializza();
    azzera_usate();
    EXPECT_EQ(griglia[1][1], 0);
    EXPECT_EQ(griglia_numero[1][1], 0);
    EXPECT_EQ(griglia_parole[1][1][0], 0);
    EXPECT_EQ(parolausata[1], 0);
}

TEST(Griglia, PathTests)
{
    griglia_nuova(5);
    EXPECT_EQ(controlla_caselle_bloccate(1, 1, 0, 0), 1);
    EXPECT_EQ(controlla_caselle_vuote(1, 1, 0, 0), 1);
    for (int d = 0; d < 8; d++) {
        // From the corner (1,1) only east, south-east and south stay inside the square; the other
        // five directions meet the border at the second cell.
        int attesa = (d == 2 || d == 3 || d == 4) ? 1 : 0;
        for (int n = 2; n <= 5; n++)
            EXPECT_EQ(controlla_caselle_bloccate(1, 1, d, n), attesa) << d << " " << n;
    }
    // The length includes the start cell, so five diagonal cells end at (5,5) and a sixth would
    // lie on the border at (6,6).
    EXPECT_EQ(controlla_caselle_bloccate(1, 1, 3, 5), 1);
    EXPECT_EQ(controlla_caselle_bloccate(1, 1, 3, 6), 0);
    EXPECT_EQ(controlla_caselle_bloccate(1, 1, 9, 30), 1);  // no step: the start cell over and over
    griglia[3][3] = BLOCCATA;
    EXPECT_EQ(controlla_caselle_bloccate(1, 1, 3, 5), 0);
    EXPECT_EQ(controlla_caselle_bloccate(1, 1, 3, 2), 1);
    griglia[2][2] = 'A';
    EXPECT_EQ(controlla_caselle_bloccate(1, 1, 3, 2), 1);  // letters never stop a path here
    // The letter at (2,2) is the second cell of this path, so a length of 2 is not empty while a
    // length of 1 still is.
    EXPECT_EQ(controlla_caselle_vuote(1, 1, 3, 2), 0);
    EXPECT_EQ(controlla_caselle_vuote(1, 1, 3, 1), 1);
}

TEST(Griglia, WalkWritesAndReadsInEveryDirection)
{
    griglia_nuova(7);
    for (int d = 0; d < 8; d++) {
        // All eight paths share the centre cell, so without a reset its count would grow with each
        // direction. From (4,4) in a side of 7, three cells fit every way.
        inizializza();
        azzera_usate();
        char lettere[] = "ABC";
        basegriglia(4, 4, d, 3, lettere, 9, nullptr, 1);
        EXPECT_EQ(griglia[4 + 2 * passo_x[d]][4 + 2 * passo_y[d]], 'C') << d;
        // No terminator is written, which is why the string below is built with an explicit
        // length.
        char letti[3];
        unsigned char conti[3];
        basegriglia(4, 4, d, 3, letti, 0, conti, 0);
        EXPECT_EQ(std::string(letti, 3), "ABC");
        EXPECT_EQ(conti[2], 1);
    }
}

TEST(Griglia, WritingTwiceListsBothWordsInOrder)
{
    griglia_nuova(5);
    char a[] = "CASA", b[] = "COSA";
    basegriglia(1, 2, 2, 4, a, 3, nullptr, 1);
    basegriglia(1, 2, 2, 4, b, 0, nullptr, 1);
    for (int x = 1; x <= 4; x++) {
        EXPECT_EQ(griglia_numero[x][2], 2);
        // Word 0 is a valid entry, so the end of a cell's list is told by griglia_numero and not
        // by a zero.
        EXPECT_EQ(griglia_parole[x][2][0], 3);
        EXPECT_EQ(griglia_parole[x][2][1], 0);
    }
    // The letter written last stands: COSA has replaced the A of CASA.
    EXPECT_EQ(griglia[2][2], 'O');
}

static std::vector<int> posizioni_bloccate()
{
    // Positions count row by row from 0, so with side 5 the cell x = 3, y = 2 is number 7. The
    // loops follow the same order, which leaves the list ascending.
    std::vector<int> p;
    for (int y = 1; y <= dimensione; y++)
        for (int x = 1; x <= dimensione; x++)
            if (griglia[x][y] == BLOCCATA)
                p.push_back((y - 1) * dimensione + (x - 1));
    return p;
}

TEST(Soluzione, ExactCountFiveApartBorderKept)
{
    struct caso {
        int lato, celle;
    } casi[] = {{5, 1}, {5, 5}, {10, 5}, {12, 10}, {20, 20}, {8, 10}, {20, 1},
                // drawn directly: the passes would hardly ever succeed
                {12, 29}, {20, 57}, {20, 80}, {9, 17}};
    for (const auto& c : casi)
        for (unsigned int seme = 1; seme <= 20; seme++) {
            semina(seme);
            griglia_nuova(c.lato);
            soluzione = c.celle;
            ASSERT_EQ(inserisci_soluzione(), 1);
            std::vector<int> p = posizioni_bloccate();
            ASSERT_EQ(static_cast<int>(p.size()), c.celle) << c.lato << " " << seme;
            // The distance is measured in reading order and carries across row ends. It limits how
            // many cells fit: 17 need 16 * 5 + 1 = 81 positions, exactly a side of 9.
            for (size_t i = 1; i < p.size(); i++)
                EXPECT_GE(p[i] - p[i - 1], 5) << c.lato << " " << seme;
            for (int i = 0; i < LATO_GRIGLIA; i++)
                ASSERT_TRUE(griglia[0][i] == BLOCCATA && griglia[c.lato + 1][i] == BLOCCATA);
        }
}

TEST(Soluzione, DrawsOnePerPositionTried)
{
    // Side 5, one cell: q = 25, so the cell goes where the first draw divisible by 25 falls.
    semina(77);
    // Replays the draws by hand, one per position, starting again from 0 when a pass of 25 brings
    // no hit.
    int attesa = -1;
    for (int p = 0; attesa < 0; p = (p + 1) % 25)
        if (casuale() % 25 == 0)
            attesa = p;
    semina(77);
    griglia_nuova(5);
    soluzione = 1;
    ASSERT_EQ(inserisci_soluzione(), 1);
    EXPECT_EQ(posizioni_bloccate(), std::vector<int>{attesa});
}

// The passes as they have always run: the positions they block.
static std::vector<int> passate_di_riferimento(int lato, int celle)
{
    const int area = lato * lato, periodo = area / celle;
    std::vector<int> poste;
    for (int p = 0;; p++) {
        // A pass that ends short is thrown away whole and starts again from the first position,
        // while the generator goes on from where it was.
        if (p >= area) {
            poste.clear();
            p = 0;
        }
        if (casuale() % periodo == 0) {
            poste.push_back(p);
            // With the loop's own step this moves five positions on. The four skipped ones take no
            // draw, which matters for matching the sequence.
            p += 4;
        }
        if (static_cast<int>(poste.size()) == celle)
            return poste;
    }
}

TEST(Soluzione, PassesKeptWhereTheyFinishSoonDirectDrawBeyond)
{
    struct caso {
        int lato, celle;
        bool passate;
    } casi[] = {{5, 5, true}, {8, 12, true}, {10, 18, true}, {12, 23, true}, {20, 45, true},
                {12, 24, false}, {10, 19, false}, {20, 80, false}};
    for (const auto& c : casi) {
        // The cases lie on both sides of the threshold: with side 12, 23 cells still go by passes
        // and 24 are drawn directly.
        ASSERT_EQ(passate_attese(c.lato * c.lato, c.celle) <= PASSATE_ATTESE_MASSIME, c.passate)
            << c.lato << " " << c.celle;
        for (unsigned int seme : {1u, 2u, 3u}) {
            semina(seme);
            griglia_nuova(c.lato);
            soluzione = c.celle;
            ASSERT_EQ(inserisci_soluzione(), 1);
            const std::vector<int> poste = posizioni_bloccate();
            // The next draw acts as a fingerprint: it matches below only if the reference has used
            // up the same number of draws.
            const int dopo = casuale();
            if (!c.passate) {
                semina(seme);
                griglia_nuova(c.lato);
                ASSERT_EQ(inserisci_soluzione(), 1);
                EXPECT_EQ(posizioni_bloccate(), poste) << "a seed gives one layout";
                continue;
            }
            semina(seme);
            EXPECT_EQ(passate_di_riferimento(c.lato, c.celle), poste)
                << c.lato << " " << c.celle << " " << seme;
            EXPECT_EQ(casuale(), dopo) << "the passes take the same draws";
        }
    }
}

TEST(Soluzione, DirectDrawIsEvenAndFillsATightSquare)
{
    // Side 9 holds 17 cells only at 0, 5, ..., 80.
    semina(3);
    griglia_nuova(9);
    soluzione = 17;
    ASSERT_EQ(inserisci_soluzione(), 1);
    std::vector<int> attese;
    for (int p = 0; p < 81; p += 5)
        attese.push_back(p);
    EXPECT_EQ(posizioni_bloccate(), attese);
    // Side 9 with 16 cells: 16 of 21 slots, so each slot is taken 16 times in 21.
    const int prove = 3000;
    std::vector<int> prese(21, 0);
    soluzione = 16;
    for (int k = 0; k < prove; k++) {
        semina(static_cast<unsigned int>(k));
        griglia_nuova(9);
        ASSERT_EQ(inserisci_soluzione(), 1);
        std::vector<int> p = posizioni_bloccate();
        ASSERT_EQ(p.size(), 16u);
        // Taking 4 * i from the i-th position removes the forced gaps and leaves distinct slots
        // from 0 to 20, since 81 - 4 * 15 = 21. A last cell at position 80 falls in slot 80 - 60 =
        // 20.
        for (int i = 0; i < 16; i++)
            prese[p[i] - 4 * i]++;
    }
    // The expected share is about 0.762. Over 3000 runs its standard error is near 0.008, so the
    // tolerance of 0.04 is about five times that; the fixed seeds make the outcome repeatable.
    for (int s = 0; s < 21; s++)
        EXPECT_NEAR(prese[s] / static_cast<double>(prove), 16.0 / 21, 0.04) << s;
}

// Positioned text output and the banner, read back from the text screen model.
#include <gtest/gtest.h>
#include <string>
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/usate.h"
#include "platform/video.h"
#include "textout/textout.h"

// Cells are indexed row first, then column. The result has exactly n characters, blanks included,
// as the screen row has no terminator of its own.
static std::string riga_schermo(int riga, int da, int n)
{
    return std::string(reinterpret_cast<const char*>(&testo_carattere[riga][da]), n);
}

TEST(Textout, LocprWritesAtColumnAndRowWithAttribute)
{
    azzera_pc();
    locpr(3, 7, "Ciao\n", 0x1E);
    // The window starts one column early and ends one late, so the blanks prove that neither
    // neighbour was touched and the line feed was not drawn.
    EXPECT_EQ(riga_schermo(7, 2, 6), " Ciao ");
    for (int c = 3; c < 7; c++)
        EXPECT_EQ(testo_attributo[7][c], 0x1E);
    // Column 7 still has the attribute the cleared screen gives.
    EXPECT_EQ(testo_attributo[7][7], 0x07);
    EXPECT_EQ(cursore_riga, 7);
    EXPECT_EQ(cursore_colonna, 6);  // left on the last character written
}

TEST(Textout, OnlyALineFeedWritesNothing)
{
    azzera_pc();
    locpr(0, 0, "\n", 0x4F);
    int zero = 0;
    locprnum(0, 0, "\n", 0x4F, &zero);
    EXPECT_EQ(riga_schermo(0, 0, 5), "     ");
    EXPECT_EQ(testo_attributo[0][0], 0x07);
    EXPECT_EQ(peg_lunghezza("\n"), 0);
    EXPECT_EQ(peg_lunghezza("ab\0c\n"), 4);  // a zero byte does not end the string
}

TEST(Textout, LocprPastTheRightEdgeIsNotShown)
{
    azzera_pc();
    // Only columns 78 and 79 are left on the row. The c and d are dropped and do not wrap to row
    // 1.
    locpr(78, 0, "abcd\n", 7);
    EXPECT_EQ(riga_schermo(0, 78, 2), "ab");
    EXPECT_EQ(riga_schermo(1, 0, 2), "  ");
}

// Each 0x7F byte in the template is replaced by the next int of the list, so "x=\x7f,y=\x7f!" with
// 3 and 250 gives "x=3,y=250!". Text after a number follows it directly, whatever its length.
TEST(Textout, LocprnumNumbers)
{
    struct caso {
        const char* modello;
        int valori[2];
        const char* atteso;
    } casi[] = {
        {"\x7f\n", {0}, "0"},
        {"\x7f\n", {7}, "7"},
        {"\x7f\n", {105}, "105"},
        {"\x7f\n", {10000}, "10000"},
        {"\x7f\n", {99999}, "99999"},
        {"abcdefg\x7f\n", {42}, "abcdefg42"},
        {"x=\x7f,y=\x7f!\n", {3, 250}, "x=3,y=250!"},
        {"\x7f\n", {-12}, "-12"},
        {"\x7f\n", {123456}, "123456"},
        {"\x7f|\n", {-2147483647 - 1}, "-2147483648|"},
    };
    for (const auto& c : casi) {
        azzera_pc();
        locprnum(2, 5, c.modello, 0x2A, c.valori);
        std::string atteso = c.atteso;
        // One extra character is read, to catch a digit or line feed written past the end.
        EXPECT_EQ(riga_schermo(5, 2, atteso.size() + 1), atteso + " ") << c.atteso;
        EXPECT_EQ(testo_attributo[5][2 + atteso.size() - 1], 0x2A);
    }
}

TEST(Textout, BannerRowsColumnsAndAttributes)
{
    azzera_pc();
    disegna_intestazione();
    EXPECT_EQ(riga_schermo(2, 5, 20), " Pelunex - Dorvelta ");
    // The title fills columns 6 to 23. The blanks at 13 and 15, around the dash, keep the cleared
    // screen's attribute.
    for (int c = 6; c <= 23; c++)
        EXPECT_EQ(testo_attributo[2][c], c == 13 || c == 15 ? 0x07 : 2) << c;
    std::string indirizzo = INDIRIZZO_CONTATTO;
    EXPECT_EQ(riga_schermo(4, 6, indirizzo.size()), indirizzo);
    for (size_t c = 0; c < indirizzo.size(); c++)
        EXPECT_EQ(testo_attributo[4][6 + c], 3);
    EXPECT_EQ(cursore_riga, 4);
    EXPECT_EQ(cursore_colonna, static_cast<int>(6 + indirizzo.size() - 1));
}

// The bitmap font: loading "pefont.dat" and the font file it names, drawing text with locc.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include "platform/vga.h"
#include "toolkit/carattere.h"
#include "toolkit/grafica.h"
#include "tests/cartella.h"

namespace {

using Byte = std::vector<uint8_t>;

// The saved directory and the scratch directory are shared by the two helpers below, so calls must
// come in pairs and cannot be nested. The scratch directory has to be a global because it must
// outlive entra_in_cartella.
std::string cartella_originale;
std::optional<cartella_provvisoria> cartella_prova;

// Runs the test inside a fresh temporary directory; lascia_cartella goes back.
void entra_in_cartella()
{
    char cwd[PATH_MAX];
    // A failed ASSERT here returns from the helper only; the calling test carries on.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cartella_originale = cwd;
    cartella_prova.emplace();
    ASSERT_FALSE(cartella_prova->percorso.empty());
    ASSERT_EQ(chdir(cartella_prova->percorso.c_str()), 0);
}

void lascia_cartella()
{
    // The process steps out of the scratch directory before the object that owns it is destroyed.
    ASSERT_EQ(chdir(cartella_originale.c_str()), 0);
    cartella_prova.reset();
}

void scrivi_file(const std::string& nome, const std::string& dati)
{
    // Binary mode keeps carriage returns, line feeds and bytes above 127 exactly as given.
    FILE* f = std::fopen(nome.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(dati.data(), 1, dati.size(), f);
    std::fclose(f);
}

std::string testo(const Byte& b)
{
    return std::string(b.begin(), b.end());
}

// A font file of 102 entries; entry i is width w, every pixel byte p(i).
Byte font_uniforme(int w, int (*pixel)(int))
{
    // The 102 entries are 3 banks of 34 glyphs, so entry 35 is bank 1, glyph 1. Each is one width
    // byte followed by six rows for each column: with w = 1 an entry takes 7 bytes and the font
    // 714.
    Byte f;
    for (int i = 0; i < 102; i++) {
        f.push_back(static_cast<uint8_t>(w));
        for (int k = 0; k < 6 * w; k++) f.push_back(static_cast<uint8_t>(pixel(i)));
    }
    return f;
}

int uno(int) { return 1; }
// Starts at 1 because entry 0 would otherwise draw in colour 0 and be invisible on a cleared
// screen.
int numero_voce(int i) { return i + 1; }

// Fills the store with a recognisable pattern so that "unchanged" can be checked.
void riempi_carattere()
{
    // A glyph slot has 31 bytes: the width, then room for 6 rows of 5 columns. The largest pattern
    // value is 14 + 99 + 30 = 143, so nothing wraps in a byte.
    for (int b = 0; b < 3; b++)
        for (int g = 0; g < 34; g++)
            for (int k = 0; k < 31; k++)
                carattere[b][g][k] = static_cast<uint8_t>(b * 7 + g * 3 + k);
    // The formula gives 0 here. This one exception must be matched in carattere_riempito, or each
    // "unchanged" check fails.
    carattere[0][0][0] = 2;
}

bool carattere_riempito()
{
    for (int b = 0; b < 3; b++)
        for (int g = 0; g < 34; g++)
            for (int k = 0; k < 31; k++) {
                uint8_t atteso = (b == 0 && g == 0 && k == 0) ? 2 : static_cast<uint8_t>(b * 7 + g * 3 + k);
                if (carattere[b][g][k] != atteso) return false;
            }
    return true;
}

int pixel(int x, int y) { return vga_memoria[x + VGA_LARGHEZZA * y]; }

// Rows and columns inked on the screen, as a bounding box; x1 < 0 when nothing is.
struct Riquadro {
    int x1, y1, x2, y2;
};

// Rows are scanned from the top, so the first inked row is y1 and the latest one is y2, while x
// needs a real minimum and maximum. Pixels painted in colour 0 do not count as ink.
Riquadro riquadro_acceso()
{
    Riquadro r{-1, -1, -1, -1};
    for (int y = 0; y < VGA_ALTEZZA; y++)
        for (int x = 0; x < VGA_LARGHEZZA; x++)
            if (pixel(x, y) != 0) {
                if (r.x1 < 0 || x < r.x1) r.x1 = x;
                if (r.y1 < 0) r.y1 = y;
                if (x > r.x2) r.x2 = x;
                r.y2 = y;
            }
    return r;
}

// Loads a font from files written in a scratch directory; the result of carica_carattere.
int carica(const std::string& pefont, const Byte& font)
{
    // The loader finds both files by relative name, so it must run while the scratch directory is
    // current. The glyphs stay in carattere after the directory is left, ready for locc.
    entra_in_cartella();
    scrivi_file("pefont.dat", pefont);
    scrivi_file("font.fnt", testo(font));
    int esito = carica_carattere();
    lascia_cartella();
    return esito;
}

}  // namespace

// The font name is the start of the first line, cut at 12 characters or at the first byte that
// cannot belong to it. Leading and inner spaces do belong to it.
TEST(ToolkitCaricaCarattere, GoodFilesLoad)
{
    Byte font = font_uniforme(1, uno);
    struct Caso {
        const char* descrizione;
        std::string pefont, nome_font;
    };
    const Caso casi[] = {
        {"plain name", "font.fnt\n", "font.fnt"},
        {"16 characters, first 12 used", "abcdefghijklmnop\n", "abcdefghijkl"},
        {"spaces kept", " a b.fnt\n", " a b.fnt"},
        {"carriage return ends it", "font.fnt\r\nother\n", "font.fnt"},
        {"byte above 127 ends it", "font.fnt\xe9xyz\n", "font.fnt"},
        {"end of file ends it", "font.fnt", "font.fnt"},
    };
    for (const Caso& c : casi) {
        riempi_carattere();
        entra_in_cartella();
        scrivi_file("pefont.dat", c.pefont);
        scrivi_file(c.nome_font, testo(font) + "trailing bytes are not read");
        EXPECT_EQ(carica_carattere(), 1) << c.descrizione;
        lascia_cartella();
        // This is the width of the last entry. The fill pattern holds 14 + 99 = 113 there, so a 1
        // proves that loading reached the end of the font.
        EXPECT_EQ(carattere[2][33][0], 1) << c.descrizione;
        EXPECT_EQ(carattere[0][0][6], 1) << c.descrizione;
    }
}

TEST(ToolkitCaricaCarattere, ZeroBytesGiveEveryGlyphWidthZero)
{
    // An entry of width 0 is its width byte alone, so 102 zero bytes make a complete font.
    riempi_carattere();
    EXPECT_EQ(carica("font.fnt\n", Byte(102, 0)), 1);
    for (int b = 0; b < 3; b++)
        for (int g = 0; g < 34; g++) {
            EXPECT_EQ(carattere[b][g][0], 0);
            EXPECT_EQ(carattere[b][g][1], static_cast<uint8_t>(b * 7 + g * 3 + 1)) << "pixel bytes are not loaded";
        }
}

// A load is all or nothing. The font that is one byte short has 101 good entries before the fault
// shows, so the loader must not write to carattere until the whole font has been accepted.
TEST(ToolkitCaricaCarattere, BadFilesFailAndLeaveTheStoreUnchanged)
{
    Byte buono = font_uniforme(2, uno);
    Byte corto(buono.begin(), buono.end() - 1);
    Byte largo6 = buono, largo127 = buono;
    // Width 6 would need 36 pixel bytes where a slot has room for 30. 127 is the largest width a
    // signed byte can hold.
    largo6[0] = 6;
    largo127[0] = 127;
    struct Caso {
        const char* descrizione;
        const char* pefont;  // null: no "pefont.dat"
        Byte font;
        bool font_cartella;  // the named font is a directory
        const char* fifo;    // made a FIFO instead of a file (a read of it would wait for ever)
    };
    const Caso casi[] = {
        {"missing pefont.dat", nullptr, buono, false, nullptr},
        {"empty pefont.dat", "", buono, false, nullptr},
        {"first line empty", "\nfont.fnt\n", buono, false, nullptr},
        {"font file missing", "altro.fnt\n", buono, false, nullptr},
        {"font file is a directory", "dir.fnt\n", buono, true, nullptr},
        {"font file one byte short", "font.fnt\n", corto, false, nullptr},
        {"only 101 entries", "font.fnt\n", Byte(101, 0), false, nullptr},
        {"empty font file", "font.fnt\n", Byte{}, false, nullptr},
        {"width 6", "font.fnt\n", largo6, false, nullptr},
        {"width 127", "font.fnt\n", largo127, false, nullptr},
        {"pefont.dat is a FIFO", nullptr, buono, false, "pefont.dat"},
        {"font file is a FIFO", "tubo.fnt\n", buono, false, "tubo.fnt"},
    };
    for (const Caso& c : casi) {
        riempi_carattere();
        entra_in_cartella();
        if (c.pefont) scrivi_file("pefont.dat", c.pefont);
        // Written in each case, even when pefont.dat names another file, so a failure cannot come
        // from font.fnt merely being absent.
        scrivi_file("font.fnt", testo(c.font));
        if (c.font_cartella) mkdir("dir.fnt", 0700);
        if (c.fifo) mkfifo(c.fifo, 0600);
        EXPECT_EQ(carica_carattere(), 0) << c.descrizione;
        lascia_cartella();
        EXPECT_TRUE(carattere_riempito()) << c.descrizione;
    }

    // Done apart from the table, whose directory flag only covers the font file.
    riempi_carattere();
    entra_in_cartella();
    ASSERT_EQ(mkdir("pefont.dat", 0700), 0);
    EXPECT_EQ(carica_carattere(), 0) << "pefont.dat is a directory";
    lascia_cartella();
    EXPECT_TRUE(carattere_riempito());
}

// The width byte is signed: 0x80 is -128 and 0xFF is -1. Both are accepted and stored, and the
// next entry's width byte follows at once.
TEST(ToolkitCaricaCarattere, NegativeWidthsHaveNoPixelBytesAndNarrowGlyphsKeepTheRest)
{
    riempi_carattere();
    Byte font;
    for (int i = 0; i < 102; i++) {
        int w = i == 0 ? 0x80 : (i == 1 ? 0xFF : 1);
        font.push_back(static_cast<uint8_t>(w));
        if (w == 1)
            for (int r = 0; r < 6; r++) font.push_back(9);
    }
    ASSERT_EQ(carica("font.fnt\n", font), 1);
    EXPECT_EQ(static_cast<int8_t>(carattere[0][0][0]), -128);
    EXPECT_EQ(static_cast<int8_t>(carattere[0][1][0]), -1);
    // Glyph 1 has no pixel bytes, so its fill value 1 * 3 + 1 = 4 survives.
    EXPECT_EQ(carattere[0][1][1], static_cast<uint8_t>(3 + 1));
    EXPECT_EQ(carattere[0][2][6], 9);
    EXPECT_EQ(carattere[0][2][7], static_cast<uint8_t>(6 + 7)) << "columns past the width keep their bytes";
}

TEST(ToolkitLocc, EveryByteFindsItsGlyph)
{
    // Entry i draws colour i + 1 in colour 1: the colour tells which glyph was used.
    ASSERT_EQ(carica("font.fnt\n", font_uniforme(1, numero_voce)), 1);
    struct Accentata {
        int codice, voce;
    };
    // Each bank holds 32 consecutive character codes in slots 0 to 31; slots 32 and 33 take these
    // six extra codes.
    const Accentata accentate[] = {{133, 32}, {138, 33}, {130, 34 + 32}, {141, 34 + 33}, {149, 68 + 32}, {151, 68 + 33}};
    for (int c = 0; c < 256; c++) {
        // The line feed ends the text, so it has no glyph to look for.
        if (c == 0x0A) continue;
        int voce = 0;  // the space
        // 'A' is 65, so 33 / 32 = 1 bank and 33 % 32 = 1 give entry 34 + 1 = 35. Codes below 32 or
        // above 127 that are not in the table fall back to the space.
        if (c >= 32 && c <= 127) voce = (c - 32) / 32 * 34 + (c - 32) % 32;
        for (const Accentata& a : accentate)
            if (a.codice == c) voce = a.voce;
        vga_azzera();
        char s[3] = {static_cast<char>(c), '\n', 0};
        locc(50, 20, s, 1);
        Riquadro r = riquadro_acceso();
        // Stops the test if nothing was drawn, as y1 would then be -1 and the next line would read
        // outside the screen.
        ASSERT_EQ(r.x1, 50) << "byte " << c;
        // The row comes from the box because descenders start at row 22 and the other glyphs at
        // 20.
        EXPECT_EQ(pixel(50, r.y1), voce + 1) << "byte " << c;
    }
    EXPECT_EQ(carattere[0][0][1], 1);
}

TEST(ToolkitLocc, DescendersHangTwoRowsLower)
{
    ASSERT_EQ(carica("font.fnt\n", font_uniforme(1, uno)), 1);
    // Same glyph numbers in other banks (G, L, [ and 'g'-like positions) are not dropped.
    const char descendenti[] = ",;gjpqy";
    // ',' and 'L' are both glyph 12, ';' and '[' both 27, 'g' and 'G' both 7, in different banks.
    // Choosing descenders by glyph number without the bank would lower the capitals too.
    const char ordinari[] = "AGL[WZhk.:0";
    for (const char* c = descendenti; *c; c++) {
        vga_azzera();
        // No zero byte is needed, since the line feed alone ends the text.
        char s[2] = {*c, '\n'};
        locc(7, 10, s, 3);
        Riquadro r = riquadro_acceso();
        EXPECT_EQ(r.y1, 12) << *c;
        EXPECT_EQ(r.y2, 17) << *c;
    }
    for (const char* c = ordinari; *c; c++) {
        vga_azzera();
        char s[2] = {*c, '\n'};
        locc(7, 10, s, 3);
        Riquadro r = riquadro_acceso();
        EXPECT_EQ(r.y1, 10) << *c;
        EXPECT_EQ(r.y2, 15) << *c;
    }
}

// After each glyph the pen moves by the signed width plus one. In "ACE", A covers 100 to 102 and
// leaves the pen at 104, C moves it by -1 to 103, and E covers 103 and 104.
TEST(ToolkitLocc, PenMovesByWidthPlusOne)
{
    // Widths: A 3, B 0, C -2 (0xFE), D -128 (0x80), E 2, space 1; every pixel inked.
    Byte font;
    for (int i = 0; i < 102; i++) {
        int w = 0;
        if (i == 0) w = 1;
        if (i == 34 + 1) w = 3;
        if (i == 34 + 3) w = 0xFE;
        if (i == 34 + 4) w = 0x80;
        if (i == 34 + 5) w = 2;
        font.push_back(static_cast<uint8_t>(w));
        // 0xFE and 0x80 are 254 and 128 as plain ints, so this skips the negative widths, which
        // must have no pixel bytes in the font.
        if (w <= 5)
            for (int k = 0; k < 6 * w; k++) font.push_back(1);
    }
    ASSERT_EQ(carica("font.fnt\n", font), 1);
    struct Caso {
        const char* testo;
        std::vector<int> colonne;  // inked columns
    };
    const Caso casi[] = {
        {"A\n", {100, 101, 102}},
        {"AE\n", {100, 101, 102, 104, 105}},
        {"BBE\n", {102, 103}},                     // width 0: nothing drawn, pen + 1
        {"ACE\n", {100, 101, 102, 103, 104}},      // -2: back by one, E starts in the gap after A
        {"AAAAD" "E\n", {100, 101, 102, 104, 105, 106, 108, 109, 110, 112, 113, 114}},  // E is 127 left: off screen
        {"E\0E\n", {100, 101, 103, 105, 106}},     // a zero byte is the space, not the end
        {"E\tE\n", {100, 101, 103, 105, 106}},
        {"E\xff" "E\n", {100, 101, 103, 105, 106}},
        {"E\x80" "E\n", {100, 101, 103, 105, 106}},
        {"\n", {}},
        {"\nAAA\n", {}},
    };
    for (const Caso& c : casi) {
        vga_azzera();
        locc(100, 30, c.testo, 5);
        std::vector<int> colonne;
        // Rows 30 and 35 are the top and bottom of a glyph box; none of these texts has a
        // descender.
        for (int x = 0; x < VGA_LARGHEZZA; x++)
            if (pixel(x, 30) || pixel(x, 35)) colonne.push_back(x);
        EXPECT_EQ(colonne, c.colonne) << "text " << c.testo;
    }
}

TEST(ToolkitLocc, ColourTimesPixelByteAndTheWholeBoxIsPainted)
{
    // 'A': three columns, pixel bytes 0 1 2 in column 0, 2 2 2 in column 1, 0 everywhere in column 2.
    Byte font;
    for (int i = 0; i < 102; i++) {
        if (i != 34 + 1) {
            font.push_back(0);
            continue;
        }
        // Width 3, then the pixels column by column, top to bottom. Row by row order would put the
        // values in other places and fail the checks below.
        Byte voce = {3, 0, 1, 2, 0, 1, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0};
        font.insert(font.end(), voce.begin(), voce.end());
    }
    ASSERT_EQ(carica("font.fnt\n", font), 1);

    // With a background of 77, a pixel painted in colour 0 can be told from one that was left
    // alone.
    std::memset(vga_memoria, 77, sizeof vga_memoria);
    // The colour is reduced to a byte: 456 mod 256 = 200.
    locc(10, 10, "A\n", 200 + 256);
    EXPECT_EQ(pixel(10, 10), 0);
    EXPECT_EQ(pixel(10, 11), 200);
    EXPECT_EQ(pixel(10, 12), 144);  // 200 * 2 mod 256
    EXPECT_EQ(pixel(11, 15), 144);
    EXPECT_EQ(pixel(12, 13), 0);    // pixel byte 0 paints colour 0
    EXPECT_EQ(pixel(13, 12), 77);   // the column after the glyph is untouched
    EXPECT_EQ(pixel(10, 9), 77);
    EXPECT_EQ(pixel(10, 16), 77);

    std::memset(vga_memoria, 77, sizeof vga_memoria);
    // Colour 0 makes each product 0, so drawing a text in it erases the full box of each glyph,
    // ink or not.
    locc(10, 10, "A\n", 0);
    for (int x = 10; x <= 12; x++)
        for (int y = 10; y <= 15; y++)
            EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
    EXPECT_EQ(pixel(13, 10), 77);
}

// Clipping is by pixel, so the visible corner of a glyph is still drawn. Screen memory is one run
// of rows, so an unclipped column 320 would appear at column 0 of the next row and make x1 0.
TEST(ToolkitLocc, GlyphBoxesOffTheScreenAreClipped)
{
    ASSERT_EQ(carica("font.fnt\n", font_uniforme(5, uno)), 1);
    vga_azzera();
    locc(317, 196, "gA\n", 9);  // g's box reaches row 203 and A starts at column 323
    Riquadro r = riquadro_acceso();
    EXPECT_EQ(r.x1, 317);
    EXPECT_EQ(r.x2, 319);
    // A descender starts two rows down, at 196 + 2 = 198, which leaves rows 198 and 199 on the
    // screen.
    EXPECT_EQ(r.y1, 198);
    EXPECT_EQ(r.y2, 199);
}

TEST(ToolkitFontCostruito, LoadsWith102GlyphsOfWidthsZeroToFive)
{
    // The font tested here is the one the build puts beside the program, so the test moves to that
    // directory instead of a scratch one.
    std::string bin = DORVELTA_BIN;
    std::string cartella = bin.substr(0, bin.rfind('/'));
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(cartella.c_str()), 0);
    int esito = carica_carattere();
    FILE* f = std::fopen("pefont.fnt", "rb");
    // Stays -1 when the font cannot be opened, which makes the size check below fail.
    long dimensione = -1;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        dimensione = std::ftell(f);
        std::fclose(f);
    }
    // The old directory is restored before the result is checked, so a failed load does not leave
    // later tests in the wrong place.
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(esito, 1) << "the build writes pefont.dat and pefont.fnt in " << cartella;

    long somma = 0;
    for (int b = 0; b < 3; b++)
        for (int g = 0; g < 34; g++) {
            // Read as signed, so a byte of 0xFF counts as -1 and fails the range check instead of
            // passing as 255.
            int w = static_cast<int8_t>(carattere[b][g][0]);
            EXPECT_TRUE(w >= 0 && w <= 5) << "bank " << b << " glyph " << g;
            somma += w;
            for (int k = 1; k <= 6 * w; k++)
                EXPECT_LE(carattere[b][g][k], 1) << "bank " << b << " glyph " << g;
        }
    // One width byte for each glyph plus six bytes for each column must account for the whole
    // size, so extra bytes at the end fail too.
    EXPECT_EQ(dimensione, 102 + 6 * somma);
    EXPECT_EQ(carattere[0][0][0], 3) << "the space is three columns";
    // Three columns of six rows are bytes 1 to 18.
    for (int k = 1; k <= 18; k++)
        EXPECT_EQ(carattere[0][0][k], 0) << "the space has no ink";
}

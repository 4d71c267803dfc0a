// Mode-13h drawing: exact pixels of lines and rectangle outlines, and mode save and restore.
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>
#include "platform/vga.h"
#include "platform/video.h"
#include "toolkit/grafica.h"

namespace {

using Pixel = std::pair<int, int>;

// Returns the coordinates of the non-zero bytes in the framebuffer, so a test compares the whole
// screen and also catches stray pixels. A pixel drawn in colour 0 would not show, so callers clear
// the screen first and draw in other colours. Being a set, the result says nothing of drawing
// order or of pixels drawn twice.
std::set<Pixel> pixel_accesi()
{
    std::set<Pixel> accesi;
    for (int y = 0; y < VGA_ALTEZZA; y++)
        for (int x = 0; x < VGA_LARGHEZZA; x++)
            if (vga_memoria[x + VGA_LARGHEZZA * y] != 0)
                accesi.insert({x, y});
    return accesi;
}

// Both ends are included: riga(3, 0, 4) gives five pixels. With xa greater than xb the set is
// empty, so the ends must be passed in ascending order.
std::set<Pixel> riga(int y, int xa, int xb)
{
    std::set<Pixel> p;
    for (int x = xa; x <= xb; x++) p.insert({x, y});
    return p;
}

// Same rule downwards, with ya no greater than yb: colonna(7, 3, 8) gives six pixels.
std::set<Pixel> colonna(int x, int ya, int yb)
{
    std::set<Pixel> p;
    for (int y = ya; y <= yb; y++) p.insert({x, y});
    return p;
}

// Corners shared by two sides merge into one element, so the sides can be listed whole.
std::set<Pixel> unione(std::vector<std::set<Pixel>> parti)
{
    std::set<Pixel> tutto;
    for (auto& p : parti) tutto.insert(p.begin(), p.end());
    return tutto;
}

// The order of attesi does not matter: the pixels are copied into a set before the comparison.
struct CasoLinea {
    float x1, y1, x2, y2;
    std::vector<Pixel> attesi;
};

}  // namespace

TEST(ToolkitLinea, PixelsOfTheFloatingPointLine)
{
    // The minor coordinate is cut down, not rounded to the nearest: on (0,0)-(3,1) the exact y at
    // x = 2 is 2/3, and row 0 is expected. The start pixel may fall one short of the point given,
    // as (1,0) for a line from (1,1), while the end pixel is the point given in each case.
    const CasoLinea casi[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
        {1, 1, 7, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {0, 2, 6, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {10, 0, 13, 10, {{9, 0}, {10, 1}, {10, 2}, {10, 3}, {11, 4}, {11, 5}, {11, 6},
                         {12, 7}, {12, 8}, {12, 9}, {13, 10}}},
        {13, 10, 10, 0, {{12, 10}, {12, 9}, {12, 8}, {12, 7}, {11, 6}, {11, 5}, {11, 4},
                         {10, 3}, {10, 2}, {10, 1}, {10, 0}}},
        {2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}, {2, 0}}},
        {319, 199, 319, 199, {{319, 199}}},
    };
    for (const CasoLinea& c : casi) {
        // Without clearing, the pixels of the previous case would still be counted.
        vga_azzera();
        linea(c.x1, c.y1, c.x2, c.y2, 0x10F);
        std::set<Pixel> attesi(c.attesi.begin(), c.attesi.end());
        EXPECT_EQ(pixel_accesi(), attesi) << "line (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
        EXPECT_EQ(vga_memoria[static_cast<int>(c.x2) + VGA_LARGHEZZA * static_cast<int>(c.y2)], 0x0F)
            << "only the colour's low byte is drawn";
    }
}

TEST(ToolkitLinea, StepsOnlyTheMajorCoordinateAndEndsAtTheEndPoint)
{
    // Across the screen and back: one pixel per column or row, end point included.
    const float estremi[][4] = {{0, 0, 319, 199}, {319, 0, 0, 199}, {0, 199, 319, 0}, {5, 0, 6, 199}};
    for (const auto& e : estremi) {
        vga_azzera();
        linea(e[0], e[1], e[2], e[3], 1);
        // Both ends are drawn, hence the plus one: (0,0)-(319,199) gives max(319, 199) + 1 = 320
        // pixels, and (5,0)-(6,199) gives max(1, 199) + 1 = 200.
        size_t attesi = static_cast<size_t>(std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1]))) + 1;
        EXPECT_EQ(pixel_accesi().size(), attesi);
        EXPECT_EQ(vga_memoria[static_cast<int>(e[2]) + VGA_LARGHEZZA * static_cast<int>(e[3])], 1);
    }
}

TEST(ToolkitLinea, OffScreenPixelsAndFractionalEndsDoNotEscape)
{
    vga_azzera();
    linea(-5, 3, 4, 3, 9);  // the part left of column 0 is dropped
    EXPECT_EQ(pixel_accesi(), riga(3, 0, 4));
    vga_azzera();
    linea(0, 0, 2.5f, 0, 9);  // never meets the end exactly: the walk stops after passing it
    EXPECT_EQ(pixel_accesi(), riga(0, 0, 2));
    vga_azzera();
    // The line falls 60 rows over 90 columns, so at column 319 it is only near row 196: the right
    // edge cuts it, not the bottom.
    linea(310, 190, 400, 250, 9);  // only columns 310..319 are on the screen; nothing wraps to the left
    std::set<Pixel> accesi = pixel_accesi();
    EXPECT_EQ(accesi.size(), 10u);
    // In linear memory column 320 of a row is column 0 of the next, so a missing check on x would
    // light pixels at the left edge.
    for (const Pixel& p : accesi)
        EXPECT_GE(p.first, 310);
}

TEST(ToolkitRettangolo, OutlineWithTheExtraPixelBelowTheRightEdge)
{
    struct Caso {
        int x1, y1, x2, y2;
        std::set<Pixel> attesi;
    };
    // The right edge runs from y1 to y2 + 1: rows 10 to 16 when y2 is 15, and two pixels even for
    // the single point (4,4).
    const Caso casi[] = {
        {10, 10, 20, 15, unione({riga(10, 10, 20), colonna(10, 10, 15), riga(15, 10, 20), colonna(20, 10, 16)})},
        {4, 4, 4, 4, {{4, 4}, {4, 5}}},
        // Upside down: the right edge runs from row 8 up to row 3, the corner (7, 2) comes from the bottom edge.
        {3, 8, 7, 2, unione({riga(8, 3, 7), colonna(3, 2, 8), riga(2, 3, 7), colonna(7, 3, 8)})},
    };
    for (const Caso& c : casi) {
        vga_azzera();
        rettangolo(c.x1, c.y1, c.x2, c.y2, 44);
        EXPECT_EQ(pixel_accesi(), c.attesi) << "rectangle " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(ToolkitGrafica, SchermoIsTheFramebufferAndPuntoSkipsOffScreen)
{
    EXPECT_EQ(schermo, vga_memoria);
    vga_azzera();
    punto(319, 199, 0x1FE);
    EXPECT_EQ(vga_memoria[VGA_LARGHEZZA * VGA_ALTEZZA - 1], 0xFE);
    // Each point is just outside one edge. (320,0) is the telling one: its offset 320 is still
    // inside the framebuffer and would light (0,1), while (320,199) gives 64000, one past the last
    // byte.
    for (Pixel p : {Pixel{-1, 0}, Pixel{320, 0}, Pixel{0, -1}, Pixel{0, 200}, Pixel{320, 199}})
        punto(p.first, p.second, 3);
    // The screen was not cleared in between, so the one pixel left is the corner drawn above.
    EXPECT_EQ(pixel_accesi(), (std::set<Pixel>{{319, 199}}));
}

TEST(ToolkitGrafica, ModeIsSavedAndRestoredThroughResol)
{
    azzera_pc();
    resol = 0;
    ripristina();  // before any risoluzione320: mode 0
    EXPECT_EQ(modo_video, 0);
    EXPECT_EQ(resol, 0);

    // The reset leaves the machine in text mode, which is the mode risoluzione320 then has to save
    // in resol before switching.
    azzera_pc();
    risoluzione320();
    EXPECT_EQ(resol, MODO_TESTO);
    EXPECT_EQ(modo_video, MODO_GRAFICO);
    punto(1, 1, 5);
    puliscischermo();  // clears the screen and keeps resol
    EXPECT_TRUE(pixel_accesi().empty());
    EXPECT_EQ(resol, MODO_TESTO);
    ripristina();
    ripristina();  // resol is unchanged, so this can be repeated
    EXPECT_EQ(modo_video, MODO_TESTO);
    EXPECT_EQ(resol, MODO_TESTO);

    // The text mode saved earlier is overwritten here, so after two calls in a row ripristina
    // would set mode 13h again.
    risoluzione320();
    risoluzione320();  // the second call saves mode 13h itself
    EXPECT_EQ(resol, MODO_GRAFICO);
}

TEST(ToolkitGrafica, PuliscischermoInTextModeSwitchesToGraphicsAndKeepsResol)
{
    azzera_pc();
    resol = 0x07;
    vga_memoria[100] = 9;
    puliscischermo();
    EXPECT_EQ(modo_video, MODO_GRAFICO);
    EXPECT_EQ(resol, 0x07);
    EXPECT_EQ(vga_memoria[100], 0);
    // resol is a global shared with the other tests, so the value set here is not left to them.
    resol = 0;
}

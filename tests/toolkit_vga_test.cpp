// The emulated VGA: its default palette.
#include <gtest/gtest.h>
#include "platform/vga.h"

// Compares a sample of palette entries with their expected colours, one channel at a time. Nothing
// is initialised here, so the table must already hold its defaults when the test runs, and a test
// that changed it earlier in the same program would make this one fail.
TEST(ToolkitVga, DefaultPaletteEntries)
{
    struct Voce {
        int indice;
        uint8_t r, g, b;
    };
    // Channels are on the full 0 to 255 scale: entry 6 is 170, 85, 0.
    const Voce voci[] = {
        {0, 0, 0, 0},        {1, 0, 0, 170},      {6, 170, 85, 0},    {7, 170, 170, 170},
        {8, 85, 85, 85},     {14, 255, 255, 85},  {15, 255, 255, 255}, {16, 0, 0, 0},
        {23, 97, 97, 97},    {31, 255, 255, 255}, {32, 0, 0, 255},     {36, 255, 0, 255},
        {40, 255, 0, 0},     {44, 255, 255, 0},   {48, 0, 255, 0},     {52, 0, 255, 255},
        {55, 0, 65, 255},    {56, 125, 125, 255}, {80, 182, 182, 255}, {104, 0, 0, 113},
        {176, 0, 0, 65},     {247, 44, 48, 65},   {248, 0, 0, 0},      {255, 0, 0, 0},
    };
    for (const Voce& v : voci) {
        EXPECT_EQ(vga_tavolozza[v.indice][0], v.r) << "entry " << v.indice;
        EXPECT_EQ(vga_tavolozza[v.indice][1], v.g) << "entry " << v.indice;
        EXPECT_EQ(vga_tavolozza[v.indice][2], v.b) << "entry " << v.indice;
    }
}

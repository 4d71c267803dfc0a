// The chance that one pass places every solution cell.
#include <gtest/gtest.h>
#include <cmath>
#include "dorvelta/ricerca/probabilita.h"

TEST(Probabilita, KnownFiguresOfThePasses)
{
    struct caso {
        int lato, celle;
        double attese;  // expected passes
        double tolleranza;  // relative
    } casi[] = {
        {5, 5, 51, 0.02},     {8, 12, 1e4, 0.05},   {10, 18, 1.5e5, 0.05},
        {20, 57, 1e9, 0.05},  {12, 29, 1 / 7.5e-15, 0.05}, {20, 80, 1e50, 0.05},
    };
    for (const auto& c : casi) {
        double e = passate_attese(c.lato * c.lato, c.celle);
        EXPECT_NEAR(e / c.attese, 1, c.tolleranza) << c.lato << " " << c.celle << ": " << e;
    }
}

TEST(Probabilita, OneCellAndImpossibleCounts)
{
    // One cell: the pass fails only when every one of the area's draws misses.
    for (int lato : {5, 13, 20}) {
        const int area = lato * lato;
        EXPECT_NEAR(riuscita_passata(area, 1), 1 - std::pow(1 - 1.0 / area, area), 1e-12);
    }
    // Five apart, side 5 holds 5 cells and side 20 holds 80; one more never fits.
    EXPECT_GT(riuscita_passata(25, 5), 0);
    EXPECT_EQ(riuscita_passata(25, 6), 0);
    EXPECT_GT(riuscita_passata(400, 80), 0);
    EXPECT_EQ(riuscita_passata(400, 81), 0);
    EXPECT_EQ(riuscita_passata(25, 26), 0);
    EXPECT_EQ(riuscita_passata(25, 0), 0);
    EXPECT_TRUE(std::isinf(passate_attese(25, 6)));
}

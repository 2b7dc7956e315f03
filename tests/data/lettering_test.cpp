// lettering_test.cpp: the font picture puts every glyph in the cell the text printer
// reads, and the starting highscore table is one the game can show.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "highscores.h"
#include "lettering.h"

namespace {

const std::string kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";

TEST(FontPicture, EveryGlyphSitsInsideItsOwnCell)
{
    const Raster font = MakeFontPicture(NORVEX_FONT_FILE);
    ASSERT_EQ(font.width, 256);
    ASSERT_EQ(font.height, 256);
    std::vector<bool> inCell(256 * 256, false);
    for (char c : kCharacters) {
        FontCell cell{};
        ASSERT_TRUE(FontCellOf(c, cell)) << c;
        double ink = 0, inkX = 0, inkY = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const float cx = x + 0.5f - cell.left, cy = y + 0.5f - cell.top;
                if (cx < 0 || cy < 0 || cx > cell.size || cy > cell.size) continue;
                inCell[y * 256 + x] = true;
                const float a = font.At(x, y).r;
                // Linear filtering reads a texel beyond the cell's edge: keep a dark margin.
                const bool margin = cx < 1.5f || cy < 1.5f || cx > cell.size - 1.5f || cy > cell.size - 1.5f;
                if (margin) {
                    ASSERT_LT(a, 0.1f) << "glyph " << c << " touches its cell's edge at " << x << "," << y;
                }
                ink += a;
                inkX += a * cx;
                inkY += a * cy;
            }
        ASSERT_GT(ink, 30.0) << "glyph " << c << " is missing";
        // Centred across the cell, so fixed-step printing spaces letters evenly.
        EXPECT_NEAR(inkX / ink, cell.size / 2, 3.0) << c;
    }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (!inCell[y * 256 + x]) {
                ASSERT_LT(font.At(x, y).r, 0.02f) << "ink outside the cells at " << x << "," << y;
            }
}

TEST(FontPicture, CellsFollowTheTextPrintersGrid)
{
    // Spot checks of the grid: eight columns from u = 0.02 and rows from v = -0.01, with
    // 9 and 0 on the sixth row and no cells for what the printer cannot draw.
    const struct {
        char c;
        float u, v;
    } cases[] = {{'a', 0.02f, -0.01f}, {'h', 0.895f, -0.01f}, {'i', 0.02f, 0.115f}, {'z', 0.145f, 0.365f},
                 {'1', 0.02f, 0.49f},  {'8', 0.895f, 0.49f},  {'9', 0.02f, 0.615f}, {'0', 0.145f, 0.615f}};
    for (const auto& k : cases) {
        FontCell cell{};
        ASSERT_TRUE(FontCellOf(k.c, cell));
        EXPECT_NEAR(cell.left / 256, k.u, 1e-5) << k.c;
        EXPECT_NEAR(cell.top / 256, k.v, 1e-5) << k.c;
        EXPECT_FLOAT_EQ(cell.size, 32.0f);
    }
    FontCell cell{};
    for (char c : {' ', 'A', '.', '/'}) EXPECT_FALSE(FontCellOf(c, cell)) << c;
}

TEST(StartingHighscores, TenEntriesOfDrawableNamesBestFirst)
{
    std::istringstream in(StartingHighscores());
    std::string name, score;
    long previous = 0;
    int entries = 0;
    while (std::getline(in, name) && std::getline(in, score)) {
        ++entries;
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), 8u);
        for (char c : name) EXPECT_TRUE(c >= 'a' && c <= 'z') << name;
        const long value = std::stol(score);
        EXPECT_GT(value, 0);
        if (entries > 1) {
            EXPECT_LT(value, previous) << name;
        }
        previous = value;
    }
    EXPECT_EQ(entries, 10);
}

}  // namespace

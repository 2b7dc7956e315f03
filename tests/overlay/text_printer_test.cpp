// text_printer_test.cpp: glyph cells, placement and additive blending read back from real GL.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/texture_table.h"
#include "overlay/text_printer.h"
#include "gl_helpers.h"
#include "gl_window.h"

namespace {

// These tests print text through the shared Printer into a real GL window and compare the pixels
// or GL state read back with values worked out independently from the glyph layout. The fixture
// gives each test an open window, a reset texture table and printer, and a black background. A
// test then installs a font, sets a colour, prints, and only afterwards reads back. The chosen
// font decides what a pixel can prove: white texels show coverage and blending, while coloured
// ones show which part of the image was sampled.
constexpr int kFontIndex = 5;

class TextPrinterTest : public ::testing::Test {
protected:
    // The window comes first because the later GL calls need a current context; a failed ASSERT
    // here makes gtest skip the test body. Printer outlives a single test, so it is reset to keep
    // one test's colour or font index from leaking into the next.
    void SetUp() override
    {
        ASSERT_TRUE(OpenTestWindow());
        ResetTextureState();
        Printer = {};
        Printer.fontTexture = kFontIndex;
        ClearTo(0.0f);
    }

    static void ClearTo(float grey)
    {
        glClearColor(grey, grey, grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A font whose every texel is white: the glyphs become solid squares.
    static void UseWhiteFont() { MakeSolidTexture(kFontIndex, 255, 255, 255); }

};

// Distance between two texel coordinates on a 256-texel ring, since the font image repeats at its
// edges. The top cell row starts at v = -0.01, which floors to -3; the texel shown there holds
// 253, and |253 - (-3)| = 256 wraps to 0.
int TexelDistance(int a, int b)
{
    const int d = std::abs(a - b) % 256;
    return std::min(d, 256 - d);
}

// Every glyph samples its own cell of the font image, right side up: a font whose texels
// hold their own coordinates (red = column, green = row) shows which texel each pixel took.
// This holds after a game has left sphere mapping on.
TEST_F(TextPrinterTest, EveryGlyphShowsItsCellRightSideUp)
{
    std::vector<std::uint8_t> gradient(256 * 256 * 4);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            std::uint8_t* t = &gradient[static_cast<std::size_t>((y * 256 + x) * 4)];
            t[0] = static_cast<std::uint8_t>(x);
            t[1] = static_cast<std::uint8_t>(y);
            // Blue is full in every texel, so it marks coverage: a glyph pixel reads 255 even
            // where column and row are both 0, and the black background reads 0.
            t[2] = 255;
            t[3] = 255;
        }
    }
    MakeTableTexture(kFontIndex, 256, 256, gradient);

    struct Row {
        const char* chars;
        // Texture v at the glyph's upper and lower edges. Each row spans 0.125, an eighth of the
        // image, and begins where the previous one ends.
        float vTop, vBottom;
    };
    const Row rows[] = {
        {"abcdefgh", -0.01f, 0.115f}, {"ijklmnop", 0.115f, 0.24f}, {"qrstuvwx", 0.24f, 0.365f},
        {"yz", 0.365f, 0.49f},        {"12345678", 0.49f, 0.615f}, {"90", 0.615f, 0.74f},
    };
    const float x = -0.3f, y = -0.2f, size = 20.0f, w = size * 0.02f;
    const WindowRect rect = PlaneRect(x, y, x + w, y + w);
    for (const Row& row : rows) {
        for (int column = 0; row.chars[column] != '\0'; ++column) {
            const char text[2] = {row.chars[column], '\0'};
            SCOPED_TRACE(text);
            ClearTo(0.0f);
            // Set again before each Print, because generated coordinates would replace the glyph's
            // own and Print has to switch them off each time.
            LeaveSphereMapOn();
            Printer.SetColour(1, 1, 1, 1);
            Printer.Print(x, y, text, size, 1.0f);
            const Pixels pixels = ReadPixels();
            const double u0 = 0.02 + 0.125 * column;
            // Mismatches are counted and checked once per glyph, so a broken glyph gives one
            // failure rather than one for each of its pixels.
            int wrong = 0, stray = 0;
            for (int py = 0; py < 480; ++py) {
                for (int px = 0; px < 640; ++px) {
                    const auto p = pixels.at(px, py);
                    // Pixels within one pixel of the rectangle's edge count neither as wrong nor
                    // as stray, because rasterisation may round them either way.
                    if (rect.Inside(px, py, 1.0)) {
                        // The half pixel moves the sample to the pixel's centre, where GL
                        // evaluates texture coordinates.
                        const double s = (px + 0.5 - rect.x0) / (rect.x1 - rect.x0);
                        const double t = (py + 0.5 - rect.y0) / (rect.y1 - rect.y0);
                        const int u = static_cast<int>(std::floor((u0 + s * 0.125) * 256));
                        // t runs from the lower edge to the upper, so v goes from vBottom to vTop
                        // and an upside-down glyph fails. In the middle of "a", u = floor(0.0825 *
                        // 256) = 21 and v = floor(0.0525 * 256) = 13.
                        const int v = static_cast<int>(std::floor((row.vBottom + t * (row.vTop - row.vBottom)) * 256));
                        if (p[2] != 255 || TexelDistance(p[0], u) > 1 || TexelDistance(p[1], v) > 1)
                            ++wrong;
                    } else if (!rect.Inside(px, py, -1.0) && p[2] != 0) {
                        ++stray;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(stray, 0);
        }
    }
}

// Glyph i sits at x + i * spacing * size * 0.02; characters without a cell take their
// place but draw nothing.
TEST_F(TextPrinterTest, GlyphsAdvanceBySpacingAndSkipCharactersWithoutCells)
{
    UseWhiteFont();
    struct Case {
        const char* text;
        float x, y, size, spacing;
        std::vector<int> drawn;  // character positions that show a glyph
    };
    // Positions count bytes, not letters: the two-byte character in the fourth case takes places 1
    // and 2, so "y" is at 3. Spacing 0 stacks all glyphs on one spot, and the empty text must
    // leave the whole window black.
    const Case cases[] = {
        {"start game", -0.45f, 0.1f, 4.0f, 1.0f, {0, 1, 2, 3, 4, 6, 7, 8, 9}},
        {"start game", -0.45f, -0.3f, 4.0f, 0.7f, {0, 1, 2, 3, 4, 6, 7, 8, 9}},
        {"a?B.z", -0.2f, 0.0f, 5.0f, 1.0f, {0, 4}},
        {"x\xC3\xA9y", -0.2f, 0.0f, 5.0f, 1.0f, {0, 3}},
        {"abc", 0.1f, 0.2f, 3.0f, 0.0f, {0, 1, 2}},
        {"9 0", -0.1f, -0.4f, 6.0f, 1.5f, {0, 2}},
        {"", 0.0f, 0.0f, 4.0f, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" spacing " + std::to_string(c.spacing));
        ClearTo(0.0f);
        Printer.SetColour(1, 1, 1, 1);
        Printer.Print(c.x, c.y, c.text, c.size, c.spacing);
        const Pixels pixels = ReadPixels();
        const float w = c.size * 0.02f;
        std::vector<WindowRect> rects;
        for (int i : c.drawn) {
            // For "g" in the second case, i = 6, w = 0.08 and spacing 0.7 give -0.45 + 6 * 0.056 =
            // -0.114. The skipped space at 5 still counts towards i.
            const float x0 = c.x + static_cast<float>(i) * c.spacing * w;
            rects.push_back(PlaneRect(x0, c.y, x0 + w, c.y + w));
        }
        int missing = 0, stray = 0;
        for (int py = 0; py < 480; ++py) {
            for (int px = 0; px < 640; ++px) {
                bool inside = false, near = false;
                // Glyphs closer than their width overlap, so a pixel must be lit if any rectangle
                // holds it and is stray only if it lies near none.
                for (const WindowRect& r : rects) {
                    inside = inside || r.Inside(px, py, 1.0);
                    near = near || r.Inside(px, py, -1.0);
                }
                const bool lit = pixels.at(px, py)[0] > 0;
                if (inside && !lit)
                    ++missing;
                if (!near && lit)
                    ++stray;
            }
        }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(stray, 0);
    }
}

TEST_F(TextPrinterTest, TextAddsItsColourTimesAlphaToWhatIsBeneath)
{
    UseWhiteFont();
    const float x = -0.2f, y = 0.0f, size = 10.0f, w = size * 0.02f;
    // With spacing 0.5 the second glyph covers 0.5w to 1.5w, so these points lie in the first
    // glyph alone, in both, and in the second alone.
    const WindowPoint first = PlaneToWindow(x + 0.25f * w, y + 0.5f * w);
    const WindowPoint overlap = PlaneToWindow(x + 0.75f * w, y + 0.5f * w);
    const WindowPoint second = PlaneToWindow(x + 1.25f * w, y + 0.5f * w);
    auto at = [](const Pixels& p, WindowPoint wp) {
        return p.at(static_cast<int>(wp.x), static_cast<int>(wp.y));
    };

    ClearTo(0.25f);  // 64 of 255
    Printer.SetColour(1.0f, 0.5f, 0.0f, 0.5f);
    Printer.Print(x, y, "a", size, 1.0f);
    auto p = at(ReadPixels(), first);
    // Red adds 1.0 * 0.5 * 255 = 127.5 and green 0.5 * 0.5 * 255 = 63.75 to the background's 64;
    // blue is 0 and leaves it unchanged.
    EXPECT_NEAR(p[0], 64 + 127.5, 1.5);
    EXPECT_NEAR(p[1], 64 + 63.75, 1.5);
    EXPECT_NEAR(p[2], 64, 1.0);

    // Half-spaced glyphs overlap, and where they do the light adds up.
    ClearTo(0.0f);
    Printer.SetColour(1, 1, 1, 0.25f);
    Printer.Print(x, y, "aa", size, 0.5f);
    const Pixels twice = ReadPixels();
    EXPECT_NEAR(at(twice, first)[0], 64, 1.5);
    // Each glyph adds 0.25 * 255, about 64. The tolerance is wider here because two blends each
    // round to whole levels.
    EXPECT_NEAR(at(twice, overlap)[0], 128, 2.0);
    EXPECT_NEAR(at(twice, second)[0], 64, 1.5);

    // Alpha 0 adds nothing at all.
    ClearTo(0.25f);
    Printer.SetColour(1, 1, 1, 0.0f);
    Printer.Print(x, y, "aa", size, 0.5f);
    EXPECT_NEAR(at(ReadPixels(), overlap)[0], 64, 1.0);
}

// Print leaves the state the screens rely on, even for an empty text: additive blending
// and texturing on, depth test, lighting and coordinate generation off, the modelview at
// the overlay plane.
TEST_F(TextPrinterTest, LeavesOverlayStateSwitched)
{
    UseWhiteFont();
    for (const char* text : {"score", ""}) {
        SCOPED_TRACE(text);
        // Every switch starts opposite to what Print must leave, so a state it forgets to set
        // shows up. The rotation reveals a Print that multiplies onto the old modelview instead of
        // replacing it.
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        LeaveSphereMapOn();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30.0f, 0.0f, 1.0f, 0.0f);

        Printer.SetColour(0.1f, 0.2f, 0.3f, 0.4f);
        Printer.Print(0.0f, 0.0f, text, 3.0f, 0.7f);

        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_EQ(src, GL_SRC_ALPHA);
        EXPECT_EQ(dst, GL_ONE);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), TextureTable.glNames[kFontIndex]);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[3], 0.4f);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // GL stores matrices column by column, so element 14 is the z translation: identity moved
        // back by 1.2.
        const GLfloat expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1.2f, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(m[i], expected[i]) << "element " << i;
    }
}

// A font index outside the table binds no texture instead of reading past the table.
TEST_F(TextPrinterTest, FontIndexOutsideTheTableBindsNothing)
{
    UseWhiteFont();
    // One below the first slot, one past the last, and a value far beyond the table.
    for (std::int32_t index : {-1, kTextureSlots, 1 << 30}) {
        Printer.fontTexture = index;
        Printer.SetColour(1, 1, 1, 1);
        Printer.Print(0.0f, 0.0f, "ab", 3.0f, 0.7f);
        // Starts at -1 so that a query that writes nothing cannot pass for "no texture bound".
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0) << index;
    }
}

// LoadFont reads "Data/Textures/<name>" through the texture table with linear filtering,
// and Print then draws from that texture: a font of vertical stripes, one colour per
// column of cells, shows each glyph in its column's colour.
TEST_F(TextPrinterTest, LoadFontMakesTheFileThePrintersTexture)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/norvex-font-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path old = std::filesystem::current_path();
    // The loader's path is relative, so the whole process moves into the temporary directory. It
    // must move back before that directory is removed and before later tests run.
    std::filesystem::current_path(pattern);
    std::filesystem::create_directories("Data/Textures");
    std::string raw;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Eight columns of 32 texels, matching the cell width of 0.125. The largest value, 7 *
            // 30 = 210, still fits a byte.
            const int column = x / 32;
            raw += static_cast<char>(column * 30);
            raw += static_cast<char>(255 - column * 30);
            raw += static_cast<char>(100);
        }
    }
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before LoadFont reads it.
    std::ofstream("Data/Textures/font.raw", std::ios::binary) << raw;

    ResetTextureState();
    // No such file was written here, yet the load must still use up slot 0 for the font to land in
    // slot 1. Its nearest filter also differs from the linear one expected of the font.
    LoadTexture("first.raw", GL_NEAREST);  // the font need not be texture 0
    Printer = {};
    Printer.LoadFont("font.raw");
    std::filesystem::current_path(old);
    std::filesystem::remove_all(pattern);
    EXPECT_EQ(Printer.fontTexture, 1);

    GLint filter = 0;
    // The filter query reads whichever texture is bound, so the font has to be bound first.
    BindTableTexture(Printer.fontTexture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);

    const float size = 10.0f, w = size * 0.02f;
    // The columns come from the cell rows: "k" is third in "ijklmnop", "x" last in "qrstuvwx" and
    // "0" second in "90". For "k" the expected colour is 60, 195, 100.
    for (const auto& [text, column] : {std::pair<const char*, int>{"a", 0}, {"k", 2}, {"x", 7}, {"0", 1}}) {
        ClearTo(0.0f);
        Printer.SetColour(1, 1, 1, 1);
        Printer.Print(-0.1f, -0.1f, text, size, 1.0f);
        // The glyph's centre samples well inside a stripe, at texel 21 of 0 to 31 for "a", so
        // linear filtering blends only equal colours.
        const WindowPoint centre = PlaneToWindow(-0.1f + 0.5f * w, -0.1f + 0.5f * w);
        const auto p = ReadPixels().at(static_cast<int>(centre.x), static_cast<int>(centre.y));
        EXPECT_NEAR(p[0], column * 30, 1.5) << text;
        EXPECT_NEAR(p[1], 255 - column * 30, 1.5) << text;
        EXPECT_NEAR(p[2], 100, 1.5) << text;
    }
}

}  // namespace

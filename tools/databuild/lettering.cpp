// lettering.cpp: the font picture and the title picture, drawn with FreeType.
#include "lettering.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr float kPi = 3.14159265358979f;

// One face of one font file, closed with the library.
class Typeface {
public:
    explicit Typeface(const std::string& file)
    {
        if (FT_Init_FreeType(&library_)) throw std::runtime_error("cannot start FreeType");
        if (FT_New_Face(library_, file.c_str(), 0, &face_)) {
            FT_Done_FreeType(library_);
            throw std::runtime_error("cannot open font " + file);
        }
    }
    ~Typeface()
    {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    // Pixel sizes of the em, across and up: unequal sizes draw condensed or wide type.
    void SetSize(int across, int up)
    {
        if (FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(across), static_cast<FT_UInt>(up)))
            throw std::runtime_error("cannot size font");
    }

    // The anti-aliased coverage of one glyph, 0..1, and where it sits relative to the pen
    // on the baseline (left, top as FreeType gives them; y grows downwards in `coverage`).
    struct Glyph {
        int width = 0, rows = 0, left = 0, top = 0;
        float advance = 0;
        std::vector<float> coverage;
    };
    Glyph Render(char c)
    {
        if (FT_Load_Char(face_, static_cast<FT_ULong>(static_cast<unsigned char>(c)), FT_LOAD_RENDER))
            throw std::runtime_error(std::string("cannot draw glyph ") + c);
        const FT_GlyphSlot slot = face_->glyph;
        Glyph g;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = slot->advance.x / 64.0f;
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<std::size_t>(y) * g.width + x] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x] / 255.0f;
        return g;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Coverage of a whole text in a picture-sized mask.
struct Mask {
    int width, height;
    std::vector<float> a;
    Mask(int w, int h) : width(w), height(h), a(static_cast<std::size_t>(w) * h, 0.0f) {}
    float At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return a[static_cast<std::size_t>(y) * width + x];
    }
    void Stamp(const Typeface::Glyph& g, int penX, int baseline)
    {
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int px = penX + g.left + x, py = baseline - g.top + y;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                float& dst = a[static_cast<std::size_t>(py) * width + px];
                dst = std::max(dst, g.coverage[static_cast<std::size_t>(y) * g.width + x]);
            }
    }
    // The mask grown by `radius` pixels (a round brush): outlines and glows.
    Mask Grown(float radius) const
    {
        Mask out(width, height);
        const int r = static_cast<int>(std::ceil(radius));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float best = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
                        if (d > radius + 0.5f) continue;
                        best = std::max(best, At(x + dx, y + dy) * std::min(1.0f, radius + 0.5f - d));
                    }
                out.a[static_cast<std::size_t>(y) * width + x] = best;
            }
        return out;
    }
    Mask Blurred(int radius) const
    {
        Mask tmp(width, height), out(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float s = 0;
                for (int d = -radius; d <= radius; ++d) s += At(x + d, y);
                tmp.a[static_cast<std::size_t>(y) * width + x] = s / (2 * radius + 1);
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float s = 0;
                for (int d = -radius; d <= radius; ++d) s += tmp.At(x, y + d);
                out.a[static_cast<std::size_t>(y) * width + x] = s / (2 * radius + 1);
            }
        return out;
    }
};

}  // namespace

bool FontCellOf(char c, FontCell& cell)
{
    int column, row;
    if (c >= 'a' && c <= 'z') {
        const int i = c - 'a';
        column = i % 8;
        row = i / 8;
    } else if (c >= '1' && c <= '8') {
        column = c - '1';
        row = 4;
    } else if (c == '9' || c == '0') {
        column = c == '9' ? 0 : 1;
        row = 5;
    } else {
        return false;
    }
    // The printer's cells start at u = 0.02 and v = -0.01 and are an eighth wide.
    cell.size = 256.0f / 8;
    cell.left = (0.02f + 0.125f * column) * 256.0f;
    cell.top = (-0.01f + 0.125f * row) * 256.0f;
    return true;
}

Raster MakeFontPicture(const std::string& fontFile)
{
    Typeface type(fontFile);
    // The printer advances 0.7 of a cell between letters, so letters are drawn as wide
    // as that allows: a square em (the screen's 4:3 stretch then gives bold, extended
    // type), with the widest letters squeezed until their ink fits the advance.
    const int em = 28, widest = 22;
    const float baselineInCell = 23.0f;  // leaves room for ascenders above and tails below

    Mask mask(256, 256);
    const std::string characters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (char c : characters) {
        FontCell cell{};
        FontCellOf(c, cell);
        type.SetSize(em, em);
        Typeface::Glyph g = type.Render(c);
        if (g.width > widest) {
            type.SetSize(em * widest / g.width, em);
            g = type.Render(c);
        }
        // Centre the ink of every glyph in its cell: the printer advances in fixed steps.
        const float inkCentre = g.left + g.width / 2.0f;
        const int pen = static_cast<int>(std::lround(cell.left + cell.size / 2 - inkCentre));
        const int baseline = static_cast<int>(std::lround(cell.top + baselineInCell));
        mask.Stamp(g, pen, baseline);
    }
    Raster out(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float a = mask.At(x, y);
            out.At(x, y) = Rgb{a, a, a};
        }
    return out;
}

Raster MakeTitlePicture(const std::string& fontFile)
{
    const int size = 512;
    Raster out(size, size);

    // Background: a dark green vignette with faint large scales.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = (x + 0.5f) / size, fy = (y + 0.5f) / size;
            const float d = std::hypot(fx - 0.65f, (fy - 0.75f) * 1.2f);
            Rgb c = Mix(FromHex(0x1C4A36), FromHex(0x060E0B), SmoothStep(0.0f, 0.9f, d));
            const float gy = fy * 18;
            const int row = static_cast<int>(gy);
            const float gx = fx * 24 + (row % 2 ? 0.5f : 0.0f);
            const float s = std::hypot(gx - std::floor(gx) - 0.5f, (gy - row - 0.5f) * 1.2f);
            c = c * (0.9f + 0.1f * SmoothStep(0.55f, 0.3f, s));
            out.At(x, y) = c;
        }

    // A snake winding down the right edge towards an apple. Its curve repeats every 256
    // rows so that it crosses the quarters' top and bottom edges at the same place.
    auto curveX = [](float y) { return 440.0f + 34.0f * std::sin(y / 256.0f * 2 * kPi); };
    auto skin = [](float across, float along, float radius) {
        const float t = across / radius;  // -1..1 across the body
        const float round = std::sqrt(std::max(0.0f, 1 - t * t));
        const float diamond = std::fabs(t) * 2.2f + std::fabs(std::fmod(along + 1000.0f, 44.0f) - 22) / 16;
        Rgb c = Mix(FromHex(0x2F7F36), FromHex(0x6CC85A), round);
        if (diamond < 1.2f) c = Mix(c, FromHex(0xF0CC48), 1.0f - SmoothStep(0.9f, 1.2f, diamond));
        if (diamond < 0.9f) c = Mix(c, FromHex(0x163A1C), 1.0f - SmoothStep(0.65f, 0.9f, diamond));
        return c * (0.5f + 0.75f * round);
    };
    const float bodyRadius = 22, bodyEnd = 345;
    for (int y = 0; y < static_cast<int>(bodyEnd); ++y)
        for (int x = 300; x < size; ++x) {
            const float cx = curveX(y + 0.5f);
            const float slope = 34.0f * 2 * kPi / 256.0f * std::cos((y + 0.5f) / 256.0f * 2 * kPi);
            const float across = (x + 0.5f - cx) / std::sqrt(1 + slope * slope);
            if (std::fabs(across) > bodyRadius + 1) continue;
            const float edge = Clamp01(bodyRadius + 1 - std::fabs(across));
            out.At(x, y) = Mix(out.At(x, y), skin(across, static_cast<float>(y), bodyRadius), edge);
        }
    // The head at the end of the body, turned down and left to the apple.
    const float hx = curveX(bodyEnd) - 4, hy = bodyEnd + 2;
    const float dx = -0.78f, dy = 0.62f;  // where the snout points
    const float apple[2] = {hx + dx * 78, hy + dy * 78};
    for (int y = static_cast<int>(hy) - 45; y < static_cast<int>(hy) + 45; ++y)
        for (int x = static_cast<int>(hx) - 45; x < static_cast<int>(hx) + 45; ++x) {
            const float px = x + 0.5f - hx, py = y + 0.5f - hy;
            const float along = px * dx + py * dy, across = -px * dy + py * dx;
            // Wider behind the eyes, tapering to the snout.
            const float halfWidth = 25.0f * std::sqrt(Clamp01(1 - std::pow(std::max(0.0f, along) / 36.0f, 2))) *
                                    (along < 0 ? std::sqrt(Clamp01(1 - along * along / (30.0f * 30.0f))) : 1.0f);
            if (halfWidth <= 0.5f || std::fabs(across) > halfWidth + 1) continue;
            const float t = across / std::max(halfWidth, 1.0f);
            const float round = std::sqrt(std::max(0.0f, 1 - t * t));
            Rgb c = Mix(FromHex(0x2F7F36), FromHex(0x6CC85A), round);
            // A dark crown mark between the eyes, rimmed in yellow.
            const float crown = std::fabs(t) * 2.6f + std::fabs(along + 6.0f) / 12.0f;
            if (crown < 1.2f) c = Mix(c, FromHex(0xF0CC48), 1.0f - SmoothStep(0.95f, 1.2f, crown));
            if (crown < 0.95f) c = Mix(c, FromHex(0x163A1C), 1.0f - SmoothStep(0.75f, 0.95f, crown));
            c = c * (0.5f + 0.75f * round);
            out.At(x, y) = Mix(out.At(x, y), c, Clamp01(halfWidth + 1 - std::fabs(across)));
        }
    for (float side : {-1.0f, 1.0f}) {
        const float ex = hx + dx * 12 - dy * 13 * side, ey = hy + dy * 12 + dx * 13 * side;
        out.Disc(ex, ey, 6.0f, FromHex(0xF4D03F));
        out.Disc(ex + dx * 1.5f, ey + dy * 1.5f, 2.5f, FromHex(0x050505));
    }
    // The tongue, forked, flicking at the apple.
    for (float s = 0; s < 26; s += 0.25f) {
        const float tx = hx + dx * (36 + s), ty = hy + dy * (36 + s);
        if (s < 18) {
            out.Disc(tx, ty, 1.6f, FromHex(0xD0202A));
        } else {
            const float spread = (s - 18) * 0.6f;
            out.Disc(tx - dy * spread, ty + dx * spread, 1.3f, FromHex(0xD0202A));
            out.Disc(tx + dy * spread, ty - dx * spread, 1.3f, FromHex(0xD0202A));
        }
    }
    {
        const float ax = apple[0], ay = apple[1], ar = 17;
        for (int y = static_cast<int>(ay - ar) - 3; y < static_cast<int>(ay + ar) + 3; ++y)
            for (int x = static_cast<int>(ax - ar) - 3; x < static_cast<int>(ax + ar) + 3; ++x) {
                const float d = std::hypot((x + 0.5f - ax) * 0.95f, y + 0.5f - ay) / ar;
                if (d > 1.05f) continue;
                Rgb c = FromHex(0xD8301E) * (1.25f - 0.6f * d);
                const float glint = std::hypot(x + 0.5f - (ax - 6), y + 0.5f - (ay - 7)) / 5;
                c = Mix(c, Rgb{1, 0.95f, 0.85f}, Clamp01(1 - glint) * 0.85f);
                out.At(x, y) = Mix(out.At(x, y), c, Clamp01((1.05f - d) * 20));
            }
        out.Disc(ax + 1, ay - ar - 3, 2.2f, FromHex(0x6A4422));
        out.Disc(ax + 8, ay - ar - 4, 5.0f, FromHex(0x4CA03A));
    }

    // The name across the bottom, split between "nor" and "vex" at the picture's middle
    // so that no letter is cut by the quarters' seam; condensed against the 4:3 stretch.
    Typeface type(fontFile);
    type.SetSize(96, 128);
    Mask letters(size, size);
    const int baseline = 478;
    auto stampWord = [&](const std::string& word, float startX) {
        float pen = startX;
        for (char c : word) {
            const Typeface::Glyph g = type.Render(c);
            letters.Stamp(g, static_cast<int>(std::lround(pen)), baseline);
            pen += g.advance;
        }
        return pen;
    };
    // Ink extents of a word set from pen position 0: where its first and last ink lie.
    auto inkSpan = [&](const std::string& word, float& first, float& last) {
        float pen = 0;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const Typeface::Glyph g = type.Render(word[i]);
            if (i == 0) first = pen + g.left;
            last = pen + g.left + g.width;
            pen += g.advance;
        }
    };
    const float halfGap = 7;  // about the space between letters within a word
    float first = 0, last = 0;
    inkSpan("nor", first, last);
    stampWord("nor", size / 2.0f - halfGap - last);
    inkSpan("vex", first, last);
    stampWord("vex", size / 2.0f + halfGap - first);

    const Mask outline = letters.Grown(5.0f);
    const Mask glow = letters.Grown(6.0f).Blurred(8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb c = out.At(x, y);
            c = c + FromHex(0x70F080) * (glow.At(x, y) * 0.8f);
            c = Mix(c, FromHex(0x08140C), outline.At(x, y));
            const float fy = Clamp01((y - 380.0f) / 100.0f);
            // The menu shows the picture at half brightness: the letters are as bright as can be.
            Rgb fill = Mix(FromHex(0xFFFFA0), FromHex(0x80FF50), fy);
            // Scales in the letters, and a highlight along their upper part.
            const float gy = y / 9.0f;
            const int row = static_cast<int>(gy);
            const float gx = x / 12.0f + (row % 2 ? 0.5f : 0.0f);
            const float s = std::hypot(gx - std::floor(gx) - 0.5f, (gy - row - 0.5f) * 1.2f);
            fill = fill * (0.88f + 0.12f * SmoothStep(0.55f, 0.3f, s));
            c = Mix(c, fill, letters.At(x, y));
            out.At(x, y) = c;
        }
    return out;
}

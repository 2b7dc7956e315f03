// textures.cpp: the procedural pictures of the arena, the snake and the apple.
#include "textures.h"

#include <algorithm>
#include <cmath>

#include "atlas.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float Fract(float v) { return v - std::floor(v); }

// Darkens towards the edges of a rectangle: bevels and grooves of panels and frames.
float EdgeShade(float x, float y, float x0, float y0, float x1, float y1, float width)
{
    const float d = std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y));
    return SmoothStep(0.0f, width, d);
}

}  // namespace

Raster MakeFloorTexture()
{
    const int size = 512, planks = 8, plankWidth = size / planks;
    Raster out(size, size);
    const Rgb oak = FromHex(0xA8743F), dark = FromHex(0x6B4322), light = FromHex(0xC89458);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int plank = x / plankWidth;
            const float px = static_cast<float>(x % plankWidth);
            // Each plank has two butt joints, at its own offset, wrapping over the tile edge.
            const float offset = HashUnit(plank, 7) * size;
            const float along = Fract((y + offset) / size) * 2.0f;  // two boards per tile
            const int board = static_cast<int>(along) + 2 * plank;
            const float inBoard = Fract(along) * (size / 2.0f);
            const float tone = HashUnit(board, 3);
            Rgb base = Mix(Mix(dark, oak, 0.55f + 0.45f * tone), light, 0.25f * HashUnit(board, 9));
            // Grain: fine streaks along the board, bent by low-frequency noise.
            const float bend = FractalNoise(px / 16.0f, y / 64.0f, 4, 2, 40 + board) * 6.0f;
            const float streak = 0.5f + 0.5f * std::sin((px + bend) * 1.7f + tone * 9.0f);
            const float fine = FractalNoise(px / 4.0f, y / 32.0f, 16, 3, 11 + board);
            float shade = 0.82f + 0.12f * streak * fine + 0.1f * fine;
            // Knots now and then.
            const float knotY = HashUnit(board, 21) * (size / 2.0f), knotX = 12 + HashUnit(board, 22) * 40;
            const float knot = std::hypot((px - knotX) * 1.6f, inBoard - knotY);
            if (HashUnit(board, 23) < 0.45f) shade *= 0.75f + 0.25f * SmoothStep(2.0f, 7.0f, knot);
            // Grooves between planks and at the joints.
            const float groove = std::min(EdgeShade(px, inBoard, 0, 0, plankWidth, size / 2.0f, 2.5f), 1.0f);
            shade *= 0.35f + 0.65f * groove;
            out.At(x, y) = base * shade;
        }
    return out;
}

Raster MakeWallTexture()
{
    const int width = 256, height = 512;
    Raster out(width, height);
    // Deep, dark colours: the haze lightens the far walls, and the score is printed
    // additively over them at the top of the screen.
    const Rgb paper = FromHex(0x1E3A34), stripe = FromHex(0x264A42), motif = FromHex(0x6E5A2A);
    const Rgb wood = FromHex(0x3A2214), woodLight = FromHex(0x5A3820), skirting = FromHex(0xB8AE9C);
    const int crown = 18;                                 // moulding under the ceiling
    const int railTop = 350, railBottom = 362;            // chair rail
    const int skirtTop = 480;                             // skirting board
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c;
            const float grain = FractalNoise(x / 8.0f, y / 64.0f, 32, 3, 5);
            if (y < crown) {
                c = skirting * (0.75f + 0.25f * std::sin(y * 0.5f));
            } else if (y < railTop) {
                // Wallpaper: wide stripes with a small repeating leaf motif between them.
                const float sx = Fract(x / 64.0f);
                const bool inStripe = sx > 0.42f && sx < 0.58f;
                c = inStripe ? stripe : paper;
                const float mx = Fract(x / 64.0f) - 0.0f, my = Fract((y - crown) / 48.0f);
                const float leaf = std::hypot((std::min(mx, 1.0f - mx)) * 64.0f * 1.6f, (my - 0.5f) * 48.0f);
                if (leaf < 7.0f) c = Mix(c, motif, SmoothStep(7.0f, 5.5f, leaf));
                c = c * (0.93f + 0.07f * FractalNoise(x / 16.0f, y / 16.0f, 16, 3, 8));
                // A soft shadow under the crown moulding.
                c = c * (0.8f + 0.2f * SmoothStep(crown, crown + 14.0f, y));
            } else if (y < railBottom) {
                c = woodLight * (0.8f + 0.3f * std::sin((y - railTop) / 12.0f * kPi));
            } else if (y < skirtTop) {
                // Wainscot panels, 128 pixels wide.
                const float px = static_cast<float>(x % 128);
                const float panel = EdgeShade(px, static_cast<float>(y), 10, railBottom + 12, 118, skirtTop - 12, 4.0f);
                const float frame = EdgeShade(px, static_cast<float>(y), 0, railBottom, 128, skirtTop, 3.0f);
                c = Mix(wood, woodLight, 0.4f * grain + 0.3f * (1.0f - panel));
                c = c * (0.7f + 0.3f * frame) * (0.85f + 0.15f * panel);
            } else {
                c = skirting * (0.85f + 0.15f * SmoothStep(skirtTop, skirtTop + 6.0f, y)) *
                    (1.0f - 0.4f * SmoothStep(height - 6.0f, height, y));
            }
            out.At(x, y) = c;
        }
    return out;
}

Raster MakeWindowTexture()
{
    const int size = 256;
    Raster out(size, size);
    const Rgb frame = FromHex(0xD8D0C0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Garden view: sky, distant hills, a hedge.
            const float fy = y / static_cast<float>(size), fx = x / static_cast<float>(size);
            Rgb c = Mix(FromHex(0x1C2450), FromHex(0xE08A48), std::pow(Clamp01(fy / 0.62f), 1.6f));
            const float cloud = FractalNoise(fx * 6, fy * 12, 6, 4, 17);
            c = Mix(c, FromHex(0x6A4A78), SmoothStep(0.55f, 0.75f, cloud) * (1.0f - fy) * 0.6f);
            if (HashUnit(x / 2, y / 2, 3) > 0.996f && fy < 0.35f) c = Mix(c, Rgb{1, 1, 0.9f}, 0.8f);
            const float hill = 0.6f + 0.06f * std::sin(fx * 7.0f) + 0.03f * std::sin(fx * 19.0f + 1.0f);
            if (fy > hill) c = Mix(FromHex(0x2A3A3A), FromHex(0x141E1C), (fy - hill) * 4.0f);
            const float hedge = 0.8f + 0.03f * FractalNoise(fx * 20, 0, 20, 2, 4);
            if (fy > hedge) c = FromHex(0x0E1A12) * (0.8f + 0.4f * FractalNoise(fx * 40, fy * 40, 40, 2, 6));
            // Frame: outer border and a cross dividing four panes.
            const float border = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
            const float cross = std::min(std::fabs(fx - 0.5f), std::fabs(fy - 0.5f));
            const float bar = std::min(border - 0.055f, cross - 0.025f);
            if (bar < 0) c = frame * (0.85f + 0.15f * SmoothStep(-0.02f, 0.0f, bar));
            else c = c * (0.8f + 0.2f * SmoothStep(0.0f, 0.03f, bar));  // shade at the frame
            out.At(x, y) = c;
        }
    return out;
}

Raster MakeLampshadeTexture()
{
    // Light through a pleated fabric shade, added on: brightest near the bulb (the
    // middle, v = 0.6), with the pleats' seams a little darker.
    const int size = 128;
    Raster out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = (x + 0.5f) / size, fy = (y + 0.5f) / size;
            const float glow = 1.0f - 0.6f * std::fabs(fy - 0.6f) / 0.6f;
            const float pleat = 0.85f + 0.15f * std::fabs(std::sin(fx * kPi * 12));
            out.At(x, y) = FromHex(0xFFD08A) * (glow * pleat * 0.75f);
        }
    return out;
}

Raster MakeRugTexture()
{
    const int width = 512, height = 256;
    Raster out(width, height);
    const Rgb red = FromHex(0x8E2A24), navy = FromHex(0x22305A), cream = FromHex(0xE8D9B0), gold = FromHex(0xC89A3C);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = (x + 0.5f) / width * 2 - 1, fy = (y + 0.5f) / height * 2 - 1;  // -1..1
            const float ex = (1 - std::fabs(fx)) * width / 2, ey = (1 - std::fabs(fy)) * height / 2;
            const float edge = std::min(ex, ey);  // pixels from the rug's edge
            Rgb c = red;
            if (edge < 6) c = cream;
            else if (edge < 26) {
                // Border band with a running diamond motif.
                const float along = ex < ey ? y : x;
                const float d = std::fabs(Fract(along / 20.0f) - 0.5f) * 20 + std::fabs(edge - 16);
                c = d < 7 ? gold : navy;
            } else if (edge < 30) c = cream;
            else {
                // Field: a central medallion and a lattice of small flowers.
                const float mx = fx * width / 2 / 1.0f, my = fy * height / 2;
                const float diamond = std::fabs(mx) / 1.8f + std::fabs(my);
                if (diamond < 70) c = diamond < 52 ? (diamond < 30 ? gold : navy) : cream;
                else {
                    const float lx = Fract(x / 32.0f) - 0.5f, ly = Fract(y / 32.0f) - 0.5f;
                    const float flower = std::hypot(lx, ly);
                    if (flower < 0.16f) c = cream;
                    else if (std::fabs(lx) + std::fabs(ly) < 0.28f) c = navy * 1.3f;
                }
            }
            const float wool = 0.85f + 0.15f * FractalNoise(x / 2.0f, y / 2.0f, 256, 2, 31);
            out.At(x, y) = c * wool;
        }
    return out;
}

Raster MakeMarbleTexture()
{
    const int size = 256;
    Raster out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = FractalNoise(x / 32.0f, y / 32.0f, 8, 5, 61);
            const float vein = std::fabs(std::sin((x + y * 0.5f) / size * 2 * kPi * 2 + n * 9.0f));
            const float dark = 1.0f - SmoothStep(0.0f, 0.12f, vein);
            Rgb c = Mix(FromHex(0xF1EEE8), FromHex(0xD9D4CC), n);
            c = Mix(c, FromHex(0x8D8A86), dark * 0.7f);
            out.At(x, y) = c;
        }
    return out;
}

Raster MakeChromeTexture()
{
    // A sphere map: the direction reflected at a point of the unit disc. The room's
    // ceiling and windows above, the warm floor below, a bright horizon between.
    const int size = 256;
    Raster out(size, size, FromHex(0x9098A0));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float sx = (x + 0.5f) / size * 2 - 1, sy = 1 - (y + 0.5f) / size * 2;
            const float r2 = sx * sx + sy * sy;
            if (r2 > 1) continue;
            const float nz = std::sqrt(1 - r2);
            // Reflect the view direction (0, 0, -1) about the normal (sx, sy, nz).
            const float ry = 2 * nz * sy, rx = 2 * nz * sx;
            Rgb c;
            if (ry > 0.05f) {
                c = Mix(FromHex(0xDDE6EE), FromHex(0x6C7A88), ry);
                const float window = std::fabs(std::sin(rx * 5.0f));
                if (ry < 0.5f && window > 0.8f) c = Mix(c, Rgb{1, 1, 1}, 0.8f);
            } else if (ry > -0.05f) {
                c = Rgb{1, 1, 1};
            } else {
                c = Mix(FromHex(0xB58152), FromHex(0x3A2616), -ry);
            }
            const float rim = SmoothStep(0.85f, 1.0f, std::sqrt(r2));
            out.At(x, y) = Mix(c, FromHex(0x40464C), rim * 0.6f);
        }
    return out;
}

Raster MakeVaseTexture(int style)
{
    const int size = 256;
    Raster out(size, size);
    const Rgb glaze[3] = {FromHex(0xE9EEF5), FromHex(0xB5552E), FromHex(0x6FA38C)};
    const Rgb ink[3] = {FromHex(0x1E3F8A), FromHex(0x2A1A12), FromHex(0x23443A)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // u runs around the vase (x), v from the foot (top row) to the lip (bottom row).
            const float fy = (y + 0.5f) / size;
            Rgb c = glaze[style];
            const bool band = std::fabs(fy - 0.18f) < 0.02f || std::fabs(fy - 0.82f) < 0.02f ||
                              std::fabs(fy - 0.9f) < 0.01f;
            if (band) c = ink[style];
            if (fy > 0.3f && fy < 0.7f) {
                // The body's motif: leaves on a wave (style 0), meander (1), dots (2).
                const float fx = x / static_cast<float>(size) * 6;
                const float wave = 0.5f + 0.12f * std::sin(fx * 2 * kPi);
                if (style == 0) {
                    if (std::fabs(fy - wave) < 0.012f) c = ink[0];
                    const float lx = Fract(fx + 0.25f) - 0.5f, ly = (fy - wave) * 8;
                    if (std::hypot(lx * 2.5f, ly + 0.5f * std::copysign(1.0f, std::sin(fx * 2 * kPi))) < 0.3f)
                        c = ink[0];
                } else if (style == 1) {
                    const float mx = Fract(fx * 2), my = (fy - 0.3f) / 0.4f;
                    const bool key = (my < 0.15f || my > 0.85f) || (mx < 0.12f && my < 0.7f) ||
                                     (mx > 0.5f && mx < 0.62f && my > 0.3f) ||
                                     (my > 0.3f && my < 0.42f && mx > 0.12f && mx < 0.62f);
                    if (key) c = ink[1];
                } else {
                    const float dx = Fract(fx * 1.5f) - 0.5f, dy = Fract((fy - 0.3f) * 6) - 0.5f;
                    if (std::hypot(dx, dy) < 0.22f) c = Mix(c, ink[2], 0.8f);
                }
            }
            const float crackle = FractalNoise(x / 8.0f, y / 8.0f, 32, 2, 71 + style);
            out.At(x, y) = c * (0.92f + 0.08f * crackle);
        }
    return out;
}

Raster MakePaintingTexture(int style)
{
    const int size = 256;
    Raster out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = (x + 0.5f) / size, fy = (y + 0.5f) / size;
            Rgb c;
            if (style == 0) {
                // Evening sea: sky gradient, sun, water.
                c = Mix(FromHex(0xF3B45C), FromHex(0x5A3F7A), 1 - fy / 0.6f);
                if (std::hypot(fx - 0.62f, fy - 0.45f) < 0.09f) c = FromHex(0xFFE9A8);
                if (fy > 0.58f) {
                    c = Mix(FromHex(0x3C5D8C), FromHex(0x1D2C4A), (fy - 0.58f) / 0.42f);
                    const float glint = std::fabs(fx - 0.62f) < 0.05f + (fy - 0.58f) * 0.3f ? 1.0f : 0.0f;
                    c = Mix(c, FromHex(0xF8C878), glint * 0.6f * std::fabs(std::sin(fy * 120)));
                }
            } else {
                // Still life: a table, a bowl with fruit.
                c = Mix(FromHex(0x4A3B2E), FromHex(0x2B2119), fy);
                if (fy > 0.68f) c = FromHex(0x7A5232) * (1.1f - (fy - 0.68f));
                const float bowl = std::hypot((fx - 0.5f) / 0.28f, (fy - 0.66f) / 0.12f);
                if (bowl < 1 && fy > 0.62f) c = FromHex(0xD8D2C4) * (1.0f - 0.3f * fy);
                const float fruits[3][3] = {{0.42f, 0.56f, 0.08f}, {0.56f, 0.55f, 0.09f}, {0.5f, 0.47f, 0.07f}};
                const Rgb colours[3] = {FromHex(0xB8302A), FromHex(0xD9A632), FromHex(0x6E9A3A)};
                for (int i = 0; i < 3; ++i) {
                    const float d = std::hypot(fx - fruits[i][0], fy - fruits[i][1]) / fruits[i][2];
                    if (d < 1) c = colours[i] * (1.15f - 0.5f * d);
                }
            }
            // Brush texture and a gilt frame.
            c = c * (0.9f + 0.1f * FractalNoise(x / 4.0f, y / 4.0f, 64, 2, 91));
            const float border = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
            if (border < 0.08f) {
                const float bevel = std::fabs(border - 0.04f) / 0.04f;
                c = Mix(FromHex(0xE0B550), FromHex(0x7A5A1C), bevel);
            }
            out.At(x, y) = c;
        }
    return out;
}

namespace {

// Scales: an offset grid of rounded scales, darker at their rims. u around the body
// (belly at 0 and 1), v along it. Returns the scale's own brightness factor.
float ScaleShade(float u, float v, float scalesAround, float scalesAlong)
{
    const float gy = v * scalesAlong;
    const int row = static_cast<int>(std::floor(gy));
    const float gx = u * scalesAround + (row % 2 ? 0.5f : 0.0f);
    const float fx = Fract(gx) - 0.5f, fy = Fract(gy) - 0.5f;
    const float d = std::hypot(fx, fy * 1.2f);
    return 0.72f + 0.28f * (1.0f - SmoothStep(0.3f, 0.55f, d)) + 0.05f * HashUnit(row, static_cast<int>(gx));
}

// The colour of the snake's skin around the body (u) at a point of its back pattern.
Rgb SkinColour(float u, float pattern)
{
    const Rgb belly = FromHex(0xE8D890), side = FromHex(0x3E8C3A), back = FromHex(0x2A6B2C);
    const Rgb blotch = FromHex(0x15301A), edge = FromHex(0xF0C24A);
    const float around = std::fabs(u - 0.5f) * 2;  // 0 on the back, 1 on the belly
    Rgb c = Mix(back, side, SmoothStep(0.1f, 0.5f, around));
    c = Mix(c, belly, SmoothStep(0.62f, 0.78f, around));
    // Back pattern: a dark diamond rimmed in yellow, drawn where `pattern` is small.
    if (around < 0.55f) {
        c = Mix(c, edge, 1.0f - SmoothStep(0.75f, 0.95f, pattern));
        c = Mix(c, blotch, 1.0f - SmoothStep(0.6f, 0.72f, pattern));
    }
    return c;
}

}  // namespace

Raster MakeSnakeSkinTexture()
{
    const int size = 256;
    Raster out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            // One diamond per segment, centred on the back at the middle of its length.
            const float diamond = std::fabs(u - 0.5f) * 4.2f + std::fabs(v - 0.5f) * 2.2f;
            Rgb c = SkinColour(u, diamond);
            c = c * ScaleShade(u, v, 24, 10);
            // The belly side of a segment sits in its own shadow on the floor.
            const float around = std::fabs(u - 0.5f) * 2;
            c = c * (1.0f - 0.35f * SmoothStep(0.6f, 1.0f, around));
            out.At(x, y) = c;
        }
    return out;
}

Raster MakeSnakeHeadTexture()
{
    const int size = 256;
    Raster out(size, size, FromHex(0x101010));
    const int scaleRows = static_cast<int>(atlas::kHeadScalesV * size);
    for (int y = 0; y < scaleRows; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / scaleRows;  // v: back 0 .. snout 1
            // Two chevrons on top, pointing at the snout, so that the chase camera sees
            // which way the head looks; a dark stripe from the eye backwards.
            Rgb c = SkinColour(u, 10.0f);
            const float around = std::fabs(u - 0.5f) * 2;
            for (float apex : {0.42f, 0.7f}) {
                const float d = std::fabs(apex - v - std::fabs(u - 0.5f) * 1.4f);
                if (around > 0.55f) continue;
                c = Mix(c, FromHex(0xF0C24A), 1.0f - SmoothStep(0.05f, 0.065f, d));
                c = Mix(c, FromHex(0x15301A), 1.0f - SmoothStep(0.03f, 0.045f, d));
            }
            const float stripe = std::fabs(around - 0.5f) * 12 + std::fabs(v - 0.55f) * 1.6f;
            c = Mix(c, FromHex(0x12301A), 1.0f - SmoothStep(0.5f, 0.9f, stripe));
            // Larger plates on the snout.
            c = c * ScaleShade(u, v, v > 0.6f ? 14 : 24, v > 0.6f ? 8 : 12);
            c = c * (1.0f - 0.3f * SmoothStep(0.6f, 1.0f, around));
            out.At(x, y) = c;
        }
    // The eye: amber iris, a slit pupil, a bright catch light.
    const float ex = atlas::kEyeCentre.u * size, ey = atlas::kEyeCentre.v * size, er = atlas::kEyeRadius * size;
    for (int y = scaleRows; y < size; ++y)
        for (int x = 0; x < 128; ++x) {
            const float dx = x + 0.5f - ex, dy = y + 0.5f - ey;
            const float d = std::hypot(dx, dy) / er;
            Rgb c = Mix(FromHex(0xF4D03F), FromHex(0xB8860B), d);
            c = c * (1.0f - 0.5f * SmoothStep(0.85f, 1.0f, d));
            const float slit = std::hypot(dx / (er * 0.16f), dy / (er * 0.8f));
            c = Mix(c, FromHex(0x050505), 1.0f - SmoothStep(0.9f, 1.1f, slit));
            const float glint = std::hypot(dx + er * 0.3f, dy + er * 0.35f) / (er * 0.14f);
            c = Mix(c, Rgb{1, 1, 1}, 1.0f - SmoothStep(0.8f, 1.0f, glint));
            if (d > 1.05f) c = FromHex(0x101010);
            out.At(x, y) = c;
        }
    // Mouth lining and tongue.
    for (int y = scaleRows; y < size; ++y)
        for (int x = 128; x < size; ++x) {
            const float n = FractalNoise(x / 8.0f, y / 8.0f, 32, 2, 13);
            out.At(x, y) = y < 208 ? FromHex(0xC0606A) * (0.8f + 0.2f * n) : FromHex(0xD0202A) * (0.85f + 0.15f * n);
        }
    return out;
}

Raster MakeAppleTexture()
{
    const int size = 256;
    Raster out(size, size, FromHex(0x202020));
    const int skinRows = static_cast<int>(atlas::kAppleSkinV * size);
    for (int y = 0; y < skinRows; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / skinRows;  // v: top 0 .. bottom 1
            // Red skin with yellow-green streaks running from the stem, paler near it.
            const float streaks = FractalNoise(u * 24, v * 2, 24, 3, 41);
            Rgb c = Mix(FromHex(0xD42A1E), FromHex(0x9C1410), streaks);
            c = Mix(c, FromHex(0xE8B040), SmoothStep(0.62f, 0.8f, streaks) * 0.7f);
            c = Mix(c, FromHex(0xC8B040), (1.0f - SmoothStep(0.0f, 0.16f, v)) * 0.6f);
            // Fine speckles, and the lower half darker as it sits in its own shade.
            if (HashUnit(x / 3, y / 3, 5) > 0.97f) c = Mix(c, FromHex(0xF0D080), 0.5f);
            c = c * (1.05f - 0.35f * SmoothStep(0.45f, 1.0f, v));
            out.At(x, y) = c;
        }
    for (int y = skinRows; y < size; ++y)
        for (int x = 0; x < 128; ++x)
            out.At(x, y) = FromHex(0x5A3A1C) * (0.8f + 0.3f * FractalNoise(x / 4.0f, y / 16.0f, 32, 2, 3));
    // The leaf: a pointed oval with a midrib and side veins.
    const float bx = atlas::kLeafBase.u * size, tx = atlas::kLeafTip.u * size, cy = atlas::kLeafBase.v * size;
    const float half = atlas::kLeafHalfWidth * size;
    for (int y = skinRows; y < size; ++y)
        for (int x = 128; x < size; ++x) {
            const float t = (x + 0.5f - bx) / (tx - bx), dy = (y + 0.5f - cy) / half;
            Rgb c = FromHex(0x3C7A2A) * (0.9f + 0.2f * t);
            if (std::fabs(dy) < 0.06f) c = FromHex(0x9CC060);
            const float vein = Fract(t * 7 - std::fabs(dy) * 0.8f);
            if (vein < 0.08f && std::fabs(dy) < 0.9f) c = Mix(c, FromHex(0x8AB050), 0.6f);
            out.At(x, y) = c;
        }
    return out;
}

Raster MakeMaskTexture()
{
    const int size = 256;
    Raster out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            out.At(x, y) = Rgb{1, 1, 1} * (1.0f - SmoothStep(0.6f, 1.0f, d));
        }
    return out;
}

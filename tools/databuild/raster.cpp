// raster.cpp: the floating-point picture and deterministic noise.
#include "raster.h"

#include <algorithm>
#include <cmath>

// Provides a floating-point picture with the colour arithmetic, painting and noise used to make
// textures. Colours may leave 0..1 while painting and are clamped only on conversion to bytes.
// Sampling, wrapped discs and noise treat opposite edges as neighbours, which lets results tile.
// The noise is layered: FractalNoise sums ValueNoise, which blends lattice values from HashUnit,
// which scales Hash, so a change to Hash alters all of them.
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
Rgb FromHex(std::uint32_t rgb)
{
    // 0xFF8000 gives red 1, green 128/255 (about 0.502) and blue 0.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float SmoothStep(float e0, float e1, float x)
{
    // The two edges must differ. For edges 0 and 4, x = 1 gives t = 0.25 and a result of about
    // 0.156.
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

Raster::Raster(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

Rgb& Raster::Wrapped(int x, int y)
{
    x %= width;
    y %= height;
    // The remainder keeps the sign of x, so -1 stays -1 and needs the width added to reach the
    // last column.
    if (x < 0) x += width;
    if (y < 0) y += height;
    return At(x, y);
}

Rgb Raster::Sample(float x, float y) const
{
    auto wrap = [](int v, int n) { v %= n; return v < 0 ? v + n : v; };
    // Pixel centres lie at half coordinates, so Sample(0.5, 0.5) returns pixel (0, 0) unmixed.
    x -= 0.5f;
    y -= 0.5f;
    // floor rather than a plain cast, which would round -0.25 up to 0 and make the fraction
    // negative.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const Rgb& a = At(wrap(x0, width), wrap(y0, height));
    const Rgb& b = At(wrap(x0 + 1, width), wrap(y0, height));
    const Rgb& c = At(wrap(x0, width), wrap(y0 + 1, height));
    const Rgb& d = At(wrap(x0 + 1, width), wrap(y0 + 1, height));
    return Mix(Mix(a, b, fx), Mix(c, d, fx), fy);
}

void Raster::Disc(float cx, float cy, float radius, Rgb colour, float alpha, float feather, bool wrap)
{
    const int x0 = static_cast<int>(std::floor(cx - radius - feather));
    const int x1 = static_cast<int>(std::ceil(cx + radius + feather));
    const int y0 = static_cast<int>(std::floor(cy - radius - feather));
    const int y1 = static_cast<int>(std::ceil(cy + radius + feather));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!wrap && (x < 0 || y < 0 || x >= width || y >= height)) continue;
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The edge is half covered exactly at the radius. With radius 10 and feather 2, cover
            // is 1 at distance 9, 0.5 at 10 and 0 at 11. The feather must be above 0.
            const float cover = Clamp01((radius - d) / feather + 0.5f) * alpha;
            if (cover <= 0) continue;
            Rgb& p = wrap ? Wrapped(x, y) : At(x, y);
            p = Mix(p, colour, cover);
        }
}

Raster Raster::Crop(int x, int y, int w, int h) const
{
    // At checks no bounds, so the region must lie wholly inside the picture.
    Raster out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out.At(i, j) = At(x + i, y + j);
    return out;
}

static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

std::vector<std::uint8_t> Raster::Bytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() * 3);
    for (const Rgb& p : pixels) {
        out.push_back(ToByte(p.r));
        out.push_back(ToByte(p.g));
        out.push_back(ToByte(p.b));
    }
    return out;
}

std::vector<std::uint8_t> Raster::GreyBytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size());
    for (const Rgb& p : pixels) out.push_back(ToByte(p.r));
    return out;
}

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // The added constants let b and c contribute even when they are 0. Unsigned overflow wraps by
    // definition, so results don't depend on the machine.
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float HashUnit(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // The upper 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(Hash(a, b, c) >> 8) / 16777216.0f;
}

float ValueNoise(float x, float y, int period, std::uint32_t seed)
{
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - xi, fy = y - yi;
    auto corner = [&](int i, int j) {
        // With period 4, corner 4 becomes corner 0, so the noise at x = 4 equals that at x = 0.
        i %= period; j %= period;
        if (i < 0) i += period;
        if (j < 0) j += period;
        return HashUnit(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), seed);
    };
    // These weights have zero slope at both ends, so cells join without visible creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = corner(xi, yi) + (corner(xi + 1, yi) - corner(xi, yi)) * sx;
    const float bottom = corner(xi, yi + 1) + (corner(xi + 1, yi + 1) - corner(xi, yi + 1)) * sx;
    return top + (bottom - top) * sy;
}

float FractalNoise(float x, float y, int period, int octaves, std::uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the layers don't repeat one lattice at different
        // scales.
        sum += ValueNoise(x, y, period, seed + 101u * o) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
        x *= 2; y *= 2; period *= 2;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing brings the sum back to 0..1. At least
    // one octave is needed.
    return sum / weight;
}

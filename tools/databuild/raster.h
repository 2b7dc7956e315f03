// raster.h: a floating-point RGB picture and the painting helpers the textures share.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb operator+(Rgb a, Rgb b);
Rgb operator-(Rgb a, Rgb b);
Rgb operator*(Rgb a, float k);
Rgb operator*(Rgb a, Rgb b);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb FromHex(std::uint32_t rgb);

// Pixels are row by row from the top; row 0 is v = 0 of a texture.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Raster() = default;
    Raster(int w, int h, Rgb fill = {});
    Rgb& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgb& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Wraps around both edges, so tiling textures can paint across them.
    Rgb& Wrapped(int x, int y);
    // Bilinear sample at pixel coordinates, wrapping.
    Rgb Sample(float x, float y) const;

    // A filled circle with a soft edge `feather` pixels wide, mixed in by `alpha`.
    void Disc(float cx, float cy, float radius, Rgb colour, float alpha = 1.0f, float feather = 1.0f,
              bool wrap = false);
    // The region [x, x+w) x [y, y+h).
    Raster Crop(int x, int y, int w, int h) const;
    // 8-bit RGB bytes, clamped and rounded, row by row.
    std::vector<std::uint8_t> Bytes() const;
    // 8-bit grey bytes from the red channel.
    std::vector<std::uint8_t> GreyBytes() const;
};

// Deterministic noise: integer hashing, so the data is the same on every machine.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
float HashUnit(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);  // 0..1
// Smooth value noise in 0..1 with a lattice period of `period` cells (tiles seamlessly).
float ValueNoise(float x, float y, int period, std::uint32_t seed);
// A sum of octaves of ValueNoise, 0..1; the base period doubles with each octave.
float FractalNoise(float x, float y, int period, int octaves, std::uint32_t seed);

float Clamp01(float v);
float SmoothStep(float e0, float e1, float x);

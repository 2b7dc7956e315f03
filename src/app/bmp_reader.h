// bmp_reader.h: a BMP decoder of our own, for platforms without an image library.
//
// It keeps the LoadBmpFile contract of platform.h: 3-byte RGB pixels, rows in the
// order the file stores them (bottom row first for the usual positive height, top row
// first for a top-down file), no padding between rows.
//
// Read: the 12-byte OS/2 header and the 40-byte Windows header with its later,
// longer versions; 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed, RLE8, RLE4
// and bit-field pixels.
#pragma once

#include "app/platform.h"

#include <cstddef>
#include <cstdint>

// Largest picture accepted, in pixels. A header asking for more is taken as damaged
// rather than allowed to claim gigabytes.
constexpr std::uint64_t MaxBmpPixels = std::uint64_t{1} << 26;

// Decodes a whole BMP file held in memory. False, with `out` empty, when the bytes are
// not a BMP this reader understands or are cut short.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, PlatformBitmap& out);

// Reads the file and decodes it. False, with `out` empty, when the file cannot be read
// or DecodeBmp rejects it.
bool ReadBmpFile(const char* path, PlatformBitmap& out);

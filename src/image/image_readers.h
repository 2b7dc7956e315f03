// image_readers.h: the game's own picture readers, one per format of the format table.
// Each is an ImageDecoder (image_formats.h): the whole file in memory in, an Image out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "image/image_formats.h"

// Raw: 256 x 256 RGB pixels with no header, 196608 bytes; missing bytes read as 255.
// Fills 256 x 256 RGBA with the file's last row first.
constexpr int kRawSide = 256;
constexpr std::size_t kRawFileBytes = kRawSide * kRawSide * 3;
void DecodeRawImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide = kMaxImageSide);

// TGA: true-colour, colour-mapped and greyscale pictures, run-length coded or not, at 8,
// 15, 16, 24 and 32 bits, bottom row first whatever the file's origin. RGBA for 32-bit
// colours, RGB otherwise. A short or inconsistent file gives 0 x 0 and a reason.
constexpr std::size_t kTgaHeaderBytes = 18;
void DecodeTgaImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide = kMaxImageSide);

// BMP: the 12-byte OS/2 header and the 40-byte Windows header with its later, longer
// versions; 1, 4, 8, 16, 24 and 32 bits; uncompressed, RLE8, RLE4 and bit fields. RGB,
// bottom row first (a top-down file is turned over).
void DecodeBmpImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide = kMaxImageSide);

// PNG through libpng: grey, grey and alpha, RGB, RGBA and palette pictures at any depth,
// 16-bit samples reduced to 8. RGBA when the file has alpha, RGB otherwise; bottom row
// first, like the other modelling-tool formats.
void DecodePngImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide = kMaxImageSide);

// image_readers.h: the raw, TGA and BMP readers and the choice of reader by file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/image.h"

// Largest width or height any reader accepts; a larger declared size gives a 0 x 0
// picture without allocating, so no file can make loading exhaust memory.
constexpr std::int32_t kMaxImageSide = 16384;

// The reader the last three letters of `path` select (case-insensitive), None otherwise.
ImageKind ImageKindForPath(const char* path);

// Raw: 256 x 256 RGB pixels with no header, 196608 bytes; missing bytes read as 255.
// Fills 262144 bytes of RGBA with the file's last row first. Returns the pixel count,
// 65536, or 0 (and fills nothing) when the file cannot be opened.
constexpr int kRawSide = 256;
constexpr std::size_t kRawFileBytes = kRawSide * kRawSide * 3;
std::int32_t ReadRawImage(Image& image, const char* path);
std::int32_t DecodeRawImage(Image& image, const std::uint8_t* data, std::size_t size);

// TGA: 18-byte header, then uncompressed BGR(A) pixels in file order; missing bytes read
// as 255. Fills width, height, formatDetail (the depth) and RGB(A) pixels. Depths other
// than 24 and 32, negative or oversized dimensions give a 0 x 0 picture. False (and
// nothing filled) when the file cannot be opened.
constexpr std::size_t kTgaHeaderBytes = 18;
bool ReadTgaImage(Image& image, const char* path);
void DecodeTgaImage(Image& image, const std::uint8_t* data, std::size_t size,
                    std::int32_t maxSide = kMaxImageSide);

// BMP through the platform's loader: 3-byte RGB rows in file order. None when the file
// cannot be opened or is not a BMP the platform reads.
std::unique_ptr<DibImage> ReadBmpImage(const char* path);

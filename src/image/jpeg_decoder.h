// jpeg_decoder.h: the JPEG decoder (Huffman-coded baseline, extended-sequential and
// progressive frames with 8-bit samples, grey or YCbCr).
//
// The picture comes out as RGBA bytes (alpha 255), top row first. The sample values are
// defined by a plain floating-point pipeline: dequantisation, the AAN inverse DCT in
// single precision with double-precision rotations, truncation then an arithmetic shift
// by 3, sample replication for chroma, and a double-precision YCbCr conversion. The
// decoder computes exactly those bytes, only faster.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "image/image_formats.h"

// Decodes the file at `path` into image.pixels, image.width and image.height. False,
// and nothing touched, when the file cannot be opened. Unsupported or broken files
// give a 0 x 0 picture and say why in image.reason (arithmetic coding, 12-bit samples,
// CMYK, a progressive file cut short, ...). A sequential file cut short still decodes,
// its last byte standing in for the missing data.
bool ReadJpegImage(Image& image, const char* path);

// The same for a file already in memory. Pictures wider or higher than `maxSide` give
// 0 x 0 without allocating.
void DecodeJpegImage(Image& image, const std::uint8_t* data, std::size_t size,
                     std::int32_t maxSide = kMaxImageSide);

// jpeg_reference.h: the plain, slow JPEG decoder the fast one must match byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ReferencePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

// One bit per call, a linear search per Huffman symbol, scalar floating point
// throughout: the definition of the decoder's output.
ReferencePicture ReferenceDecodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide);

// One dequantised coefficient at (row, column): Q x coefficient x s(row) x s(column).
float ReferenceDequantise(int quant, float coefficient, int row, int column);

// The inverse DCT and sample store of one dequantised block (natural order).
void ReferenceInverseDctToSamples(const float* block, std::uint8_t* samples);

// The colour conversion of one pixel, in double precision.
void ReferenceYCbCrToRgb(int y, int cb, int cr, std::uint8_t* rgb);

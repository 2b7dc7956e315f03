// jpeg_transform.h: the JPEG decoder's per-block and per-row arithmetic.
#pragma once

#include <cstdint>

// Natural (row-major) position of each zigzag position.
extern const std::uint8_t kZigzagToNatural[64];

// The IDCT's scale factors s(k) = cos(k pi / 16) sqrt(2), s(0) = 1.
extern const float kIdctScale[8];

// A dequantised value: Q x coefficient x s(row) x s(column), multiplied in that order
// in single precision.
inline float DequantiseCoefficient(float quant, std::int32_t coefficient, float rowScale, float columnScale)
{
    return quant * static_cast<float>(coefficient) * rowScale * columnScale;
}

// The inverse DCT of a dequantised block (natural order, destroyed), stored as samples:
// each value truncated toward zero, shifted right arithmetically by 3, plus 128,
// clamped to 0..255; row i goes to out + i * stride.
void InverseDctToSamples(float* block, std::uint8_t* out, int stride);

// A block whose only non-zero value is the DC term: every sample is the same.
std::uint8_t FlatSample(float dc);

// One row of YCbCr samples to RGBA (alpha 255).
void ConvertYCbCrRow(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                     std::uint8_t* rgba, int count);

// One row of grey samples to RGBA (alpha 255).
void ExpandGreyRow(const std::uint8_t* y, std::uint8_t* rgba, int count);

// The same two kernels on AVX2; only call them when CpuHasAvx2().
bool CpuHasAvx2();
void InverseDctToSamplesAvx2(float* block, std::uint8_t* out, int stride);
void ConvertYCbCrRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                         std::uint8_t* rgba, int count);

// The same two kernels on AVX-512; only call them when CpuHasAvx512() (which implies
// AVX2).
bool CpuHasAvx512();
void InverseDctToSamplesAvx512(float* block, std::uint8_t* out, int stride);
void ConvertYCbCrRowAvx512(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                           std::uint8_t* rgba, int count);

// ConvertYCbCrRowAvx512 with chroma at half width: pixel x takes cb[x / 2], cr[x / 2].
void ConvertYCbCrRowHalfAvx512(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                               std::uint8_t* rgba, int count);

// The same for two rows that share their chroma row (y0 to rgba0, y1 to rgba1).
void ConvertYCbCrTwoRowsHalfAvx512(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* cb,
                                   const std::uint8_t* cr, std::uint8_t* rgba0, std::uint8_t* rgba1, int count);

// The fastest kernels this processor runs; all give the same bytes. convertRowHalf
// takes chroma at half width, convertTwoRowsHalf also two rows at once sharing it;
// both are null where no kernel does better than widening the chroma and calling
// convertRow.
struct JpegKernels {
    void (*inverseDct)(float* block, std::uint8_t* out, int stride);
    void (*convertRow)(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                       std::uint8_t* rgba, int count);
    void (*convertRowHalf)(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                           std::uint8_t* rgba, int count);
    void (*convertTwoRowsHalf)(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* cb,
                               const std::uint8_t* cr, std::uint8_t* rgba0, std::uint8_t* rgba1, int count);
};
const JpegKernels& SelectedJpegKernels();

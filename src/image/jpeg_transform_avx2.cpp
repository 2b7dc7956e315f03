// jpeg_transform_avx2.cpp: the inverse DCT and colour conversion on AVX2, chosen at run time.
//
// The same operations as the portable kernels, lane by lane, in the same precision:
// single precision for the transform with its four rotations in double precision, and
// the colour formula in double precision. No fused multiply-add is enabled, so every
// product is rounded on its own, as in the scalar code.
#include "image/jpeg_transform.h"

// The build leaves these kernels out (NORVEX_NO_WIDE_VECTORS) where the compiler cannot
// be trusted with wide vectors on the stack; the SSE2 kernels give the same bytes.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(NORVEX_NO_WIDE_VECTORS)

#include <immintrin.h>

// Turns 8x8 coefficient blocks into sample bytes and Y, Cb, Cr rows into RGBA, eight lanes at a
// time, and picks the kernel set for the running CPU. The transform makes a column pass,
// transposes, makes a row pass and transposes back before converting to bytes. The macro enables
// AVX2 per function, so the marked kernels may run only once CpuHasAvx2 has returned true;
// SelectedJpegKernels makes that check. Where wide vectors are left out, the same names forward to
// the portable kernels.
#define NORVEX_AVX2 __attribute__((target("avx2")))

namespace {

// Eight doubles across two registers: lo holds float lanes 0 to 3, hi lanes 4 to 7.
struct Pair {
    __m256d lo, hi;
};

NORVEX_AVX2 inline Pair Widen(__m256 a)
{
    return {_mm256_cvtps_pd(_mm256_castps256_ps128(a)), _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1))};
}
// Each call rounds to single precision, so where it stands in Pass is part of the result.
NORVEX_AVX2 inline __m256 Narrow(Pair d)
{
    return _mm256_set_m128(_mm256_cvtpd_ps(d.hi), _mm256_cvtpd_ps(d.lo));
}
NORVEX_AVX2 inline Pair Mul(Pair a, double k)
{
    const __m256d kk = _mm256_set1_pd(k);
    return {_mm256_mul_pd(a.lo, kk), _mm256_mul_pd(a.hi, kk)};
}
NORVEX_AVX2 inline Pair Sub(Pair a, Pair b) { return {_mm256_sub_pd(a.lo, b.lo), _mm256_sub_pd(a.hi, b.hi)}; }

// One 8-point pass on eight lanes.
NORVEX_AVX2 inline void Pass(__m256* v)
{
    // All inputs are copied first because the results overwrite v.
    const __m256 i0 = v[0], i1 = v[1], i2 = v[2], i3 = v[3];
    const __m256 i4 = v[4], i5 = v[5], i6 = v[6], i7 = v[7];

    const __m256 t10 = _mm256_add_ps(i0, i4);
    const __m256 t11 = _mm256_sub_ps(i0, i4);
    const __m256 t13 = _mm256_add_ps(i2, i6);
    // Product and subtraction both stay in double and are rounded once; narrowing the product
    // first could change the last bit.
    const __m256 t12 = Narrow(Sub(Mul(Widen(_mm256_sub_ps(i2, i6)), 1.414213562), Widen(t13)));
    const __m256 e0 = _mm256_add_ps(t10, t13);
    const __m256 e3 = _mm256_sub_ps(t10, t13);
    const __m256 e1 = _mm256_add_ps(t11, t12);
    const __m256 e2 = _mm256_sub_ps(t11, t12);

    const __m256 z13 = _mm256_add_ps(i5, i3);
    const __m256 z10 = _mm256_sub_ps(i5, i3);
    const __m256 z11 = _mm256_add_ps(i1, i7);
    const __m256 z12 = _mm256_sub_ps(i1, i7);
    const __m256 o7 = _mm256_add_ps(z11, z13);
    const __m256 u11 = Narrow(Mul(Widen(_mm256_sub_ps(z11, z13)), 1.414213562));
    // z5 is rounded to single here and widened again for u10 and u12; keeping the double would
    // change their low bits.
    const __m256 z5 = Narrow(Mul(Widen(_mm256_add_ps(z10, z12)), 1.847759065));
    const __m256 u10 = Narrow(Sub(Mul(Widen(z12), 1.0823922), Widen(z5)));
    const __m256 u12 = Narrow(Sub(Widen(z5), Mul(Widen(z10), 2.61312593)));
    // Each of o6, o5 and o4 builds on the one before, so this order is fixed.
    const __m256 o6 = _mm256_sub_ps(u12, o7);
    const __m256 o5 = _mm256_sub_ps(u11, o6);
    const __m256 o4 = _mm256_add_ps(u10, o5);

    v[0] = _mm256_add_ps(e0, o7);
    v[7] = _mm256_sub_ps(e0, o7);
    v[1] = _mm256_add_ps(e1, o6);
    v[6] = _mm256_sub_ps(e1, o6);
    v[2] = _mm256_add_ps(e2, o5);
    v[5] = _mm256_sub_ps(e2, o5);
    // This pair runs the other way from the three above: the sum goes to 4 and the difference to
    // 3.
    v[4] = _mm256_add_ps(e3, o4);
    v[3] = _mm256_sub_ps(e3, o4);
}

// Unpacks and shuffles gather columns of four within each 128-bit half, then the permutes join
// halves: 0x20 the low ones (columns 0 to 3), 0x31 the high ones (4 to 7).
NORVEX_AVX2 inline void Transpose(__m256* r)
{
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    r[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    r[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    r[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    r[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// Two rows of 4 int32 lanes each (already clamped by saturation below) to bytes.
NORVEX_AVX2 inline __m128i ToBytes(__m256i v)
{
    // Packing the two halves as separate 128-bit operands keeps lanes in order 0 to 7; a 256-bit
    // pack would work within each half and mix them.
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return _mm_packus_epi16(words, words);
}

}  // namespace

// Reads 64 floats from block, with no alignment needed, and writes 8 bytes to each of 8 rows that
// lie stride bytes apart.
NORVEX_AVX2 void InverseDctToSamplesAvx2(float* block, std::uint8_t* out, int stride)
{
    __m256 v[8];
    for (int r = 0; r < 8; ++r)
        v[r] = _mm256_loadu_ps(block + r * 8);
    Pass(v);  // lanes are columns
    Transpose(v);
    Pass(v);  // lanes are rows
    Transpose(v);
    // Values beyond +-2^20 saturate anyway; clamping keeps the conversion defined.
    const __m256 top = _mm256_set1_ps(1048576.0f), bottom = _mm256_set1_ps(-1048576.0f);
    const __m256i bias = _mm256_set1_epi32(128);
    for (int r = 0; r < 8; ++r) {
        // The operand order matters: min returns its second operand when the first is NaN, so a
        // NaN becomes top and ends as 255.
        const __m256 clamped = _mm256_max_ps(_mm256_min_ps(v[r], top), bottom);
        // Truncates toward zero, then the arithmetic shift divides by 8 rounding down: -9.5
        // becomes -9, then -2, and with the bias 126.
        const __m256i s = _mm256_add_epi32(_mm256_srai_epi32(_mm256_cvttps_epi32(clamped), 3), bias);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + r * stride), ToBytes(s));
    }
}

NORVEX_AVX2 void ConvertYCbCrRowAvx2(const std::uint8_t* y, const std::uint8_t* cb,
                                     const std::uint8_t* cr, std::uint8_t* rgba, int count)
{
    const __m256i centre = _mm256_set1_epi32(128);
    const __m256d kr = _mm256_set1_pd(1.402), kgb = _mm256_set1_pd(0.34414);
    const __m256d kgr = _mm256_set1_pd(0.71414), kb = _mm256_set1_pd(1.772);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i yi = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + i)));
        const __m256i bi = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + i))), centre);
        const __m256i ri = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + i))), centre);
        __m128i red[2], green[2], blue[2];
        // A register holds only four doubles, so the eight pixels are converted in two halves.
        for (int h = 0; h < 2; ++h) {
            const __m128i yh = h ? _mm256_extracti128_si256(yi, 1) : _mm256_castsi256_si128(yi);
            const __m128i bh = h ? _mm256_extracti128_si256(bi, 1) : _mm256_castsi256_si128(bi);
            const __m128i rh = h ? _mm256_extracti128_si256(ri, 1) : _mm256_castsi256_si128(ri);
            const __m256d yd = _mm256_cvtepi32_pd(yh), bd = _mm256_cvtepi32_pd(bh), rd = _mm256_cvtepi32_pd(rh);
            // Truncation differs from rounding down only below zero, where the packs give 0
            // anyway. With Y 100 and Cr 200, 100 + 1.402 * 72 = 200.944 gives 200.
            red[h] = _mm256_cvttpd_epi32(_mm256_add_pd(yd, _mm256_mul_pd(kr, rd)));
            green[h] = _mm256_cvttpd_epi32(
                _mm256_sub_pd(_mm256_sub_pd(yd, _mm256_mul_pd(kgb, bd)), _mm256_mul_pd(kgr, rd)));
            blue[h] = _mm256_cvttpd_epi32(_mm256_add_pd(yd, _mm256_mul_pd(kb, bd)));
        }
        // Saturating packs clamp to 0..255.
        const __m128i r8 = _mm_packus_epi16(_mm_packs_epi32(red[0], red[1]), _mm_setzero_si128());
        const __m128i g8 = _mm_packus_epi16(_mm_packs_epi32(green[0], green[1]), _mm_setzero_si128());
        const __m128i b8 = _mm_packus_epi16(_mm_packs_epi32(blue[0], blue[1]), _mm_setzero_si128());
        // Interleaving bytes and then 16-bit pairs yields R, G, B, 255 per pixel; the low half
        // holds pixels 0 to 3, the high half 4 to 7.
        const __m128i rg = _mm_unpacklo_epi8(r8, g8);
        const __m128i ba = _mm_unpacklo_epi8(b8, _mm_set1_epi8(-1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + 4 * i), _mm_unpacklo_epi16(rg, ba));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + 4 * i + 16), _mm_unpackhi_epi16(rg, ba));
    }
    // The portable converter takes the last 0 to 7 pixels, so no load or store passes count: of 21
    // pixels it gets 5.
    if (i < count)
        ConvertYCbCrRow(y + i, cb + i, cr + i, rgba + 4 * i, count - i);
}

bool CpuHasAvx2() { return __builtin_cpu_supports("avx2"); }

#else

void InverseDctToSamplesAvx2(float* block, std::uint8_t* out, int stride) { InverseDctToSamples(block, out, stride); }
void ConvertYCbCrRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                         std::uint8_t* rgba, int count)
{
    ConvertYCbCrRow(y, cb, cr, rgba, count);
}
bool CpuHasAvx2() { return false; }

#endif

const JpegKernels& SelectedJpegKernels()
{
    // Chosen on the first call and kept for the program's life. AVX-512 is tested first, since
    // CPUs passing that test also have AVX2. The last two entries are null except with AVX-512, so
    // callers must check them before calling.
    static const JpegKernels kernels =
        CpuHasAvx512() ? JpegKernels{InverseDctToSamplesAvx512, ConvertYCbCrRowAvx512, ConvertYCbCrRowHalfAvx512,
                                     ConvertYCbCrTwoRowsHalfAvx512}
        : CpuHasAvx2() ? JpegKernels{InverseDctToSamplesAvx2, ConvertYCbCrRowAvx2, nullptr, nullptr}
                       : JpegKernels{InverseDctToSamples, ConvertYCbCrRow, nullptr, nullptr};
    return kernels;
}

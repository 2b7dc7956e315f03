// jpeg_transform_avx512.cpp: the inverse DCT and colour conversion on AVX-512, chosen at run time.
//
// The inverse DCT does the same operations as the portable kernel, lane by lane, in the
// same precision; its double-precision steps simply take eight lanes per instruction.
// The colour conversion reaches the same bytes by exact arithmetic (see below).
#include "image/jpeg_transform.h"

// The build leaves these kernels out (NORVEX_NO_WIDE_VECTORS) where the compiler cannot
// be trusted with wide vectors on the stack; the SSE2 kernels give the same bytes.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(NORVEX_NO_WIDE_VECTORS)

// GCC 12's own AVX-512 conversion intrinsics start from a deliberately undefined
// register and then warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

// AVX-512 brings fused multiply-add with it, and GCC would fuse a product with the sum
// that follows, skipping the product's own rounding: forbid it here.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#define NORVEX_AVX512 __attribute__((target("avx512f,avx2")))

namespace {

NORVEX_AVX512 inline __m512d Widen(__m256 a) { return _mm512_cvtps_pd(a); }
NORVEX_AVX512 inline __m256 Narrow(__m512d d) { return _mm512_cvtpd_ps(d); }
NORVEX_AVX512 inline __m512d Mul(__m512d a, double k) { return _mm512_mul_pd(a, _mm512_set1_pd(k)); }

// One 8-point pass on eight lanes.
NORVEX_AVX512 inline void Pass(__m256* v)
{
    const __m256 i0 = v[0], i1 = v[1], i2 = v[2], i3 = v[3];
    const __m256 i4 = v[4], i5 = v[5], i6 = v[6], i7 = v[7];

    const __m256 t10 = _mm256_add_ps(i0, i4);
    const __m256 t11 = _mm256_sub_ps(i0, i4);
    const __m256 t13 = _mm256_add_ps(i2, i6);
    const __m256 t12 = Narrow(_mm512_sub_pd(Mul(Widen(_mm256_sub_ps(i2, i6)), 1.414213562), Widen(t13)));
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
    const __m512d z5d = Widen(Narrow(Mul(Widen(_mm256_add_ps(z10, z12)), 1.847759065)));
    const __m256 u10 = Narrow(_mm512_sub_pd(Mul(Widen(z12), 1.0823922), z5d));
    const __m256 u12 = Narrow(_mm512_sub_pd(z5d, Mul(Widen(z10), 2.61312593)));
    const __m256 o6 = _mm256_sub_ps(u12, o7);
    const __m256 o5 = _mm256_sub_ps(u11, o6);
    const __m256 o4 = _mm256_add_ps(u10, o5);

    v[0] = _mm256_add_ps(e0, o7);
    v[7] = _mm256_sub_ps(e0, o7);
    v[1] = _mm256_add_ps(e1, o6);
    v[6] = _mm256_sub_ps(e1, o6);
    v[2] = _mm256_add_ps(e2, o5);
    v[5] = _mm256_sub_ps(e2, o5);
    v[4] = _mm256_add_ps(e3, o4);
    v[3] = _mm256_sub_ps(e3, o4);
}

NORVEX_AVX512 inline void Transpose(__m256* r)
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

// Eight int32 lanes to bytes; the saturating packs clamp to 0..255.
NORVEX_AVX512 inline __m128i ToBytes(__m256i v)
{
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return _mm_packus_epi16(words, words);
}

}  // namespace

NORVEX_AVX512 void InverseDctToSamplesAvx512(float* block, std::uint8_t* out, int stride)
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
        const __m256 clamped = _mm256_max_ps(_mm256_min_ps(v[r], top), bottom);
        const __m256i s = _mm256_add_epi32(_mm256_srai_epi32(_mm256_cvttps_epi32(clamped), 3), bias);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + r * stride), ToBytes(s));
    }
}

// The double-precision formula gives what whole-number arithmetic does, Y + floor(t)
// with t from the chroma alone (see ConvertYCbCrRow), and single precision reproduces
// those floors: 1.402 x and 1.772 x lie at least 0.002 from the next whole number
// unless x = 0, far beyond single-precision error at these sizes, and the green term
// -(34414 Cb' + 71414 Cr') / 100000 has a numerator below 2^24, exact as a float, so a
// quotient off by one is put right from its exact remainder. The one chroma pair where
// the formula's own rounding depends on Y goes through the scalar code.
NORVEX_AVX512 void ConvertYCbCrRowAvx512(const std::uint8_t* y, const std::uint8_t* cb,
                                         const std::uint8_t* cr, std::uint8_t* rgba, int count)
{
    constexpr int kFloor = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512i centre = _mm512_set1_epi32(128), zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi32(255), alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i pairCb = _mm512_set1_epi32(28), pairCr = _mm512_set1_epi32(228);
    const __m512 kr = _mm512_set1_ps(1.402f), kb = _mm512_set1_ps(1.772f);
    const __m512 kgb = _mm512_set1_ps(34414.0f), kgr = _mm512_set1_ps(71414.0f);
    const __m512 divisor = _mm512_set1_ps(100000.0f), inverse = _mm512_set1_ps(1e-5f);
    const __m512i one = _mm512_set1_epi32(1);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i yi = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i)));
        const __m512i cbi = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + i)));
        const __m512i cri = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + i)));
        const __m512 b = _mm512_cvtepi32_ps(_mm512_sub_epi32(cbi, centre));
        const __m512 r = _mm512_cvtepi32_ps(_mm512_sub_epi32(cri, centre));

        const __m512i red = _mm512_cvt_roundps_epi32(_mm512_mul_ps(kr, r), kFloor);
        const __m512i blue = _mm512_cvt_roundps_epi32(_mm512_mul_ps(kb, b), kFloor);
        // Numerator and products are whole numbers below 2^24: exact.
        const __m512 numerator =
            _mm512_sub_ps(_mm512_setzero_ps(), _mm512_add_ps(_mm512_mul_ps(kgb, b), _mm512_mul_ps(kgr, r)));
        __m512i green = _mm512_cvt_roundps_epi32(_mm512_mul_ps(numerator, inverse), kFloor);
        const __m512 remainder = _mm512_sub_ps(numerator, _mm512_mul_ps(_mm512_cvtepi32_ps(green), divisor));
        green = _mm512_mask_sub_epi32(green, _mm512_cmp_ps_mask(remainder, _mm512_setzero_ps(), _CMP_LT_OQ), green, one);
        green = _mm512_mask_add_epi32(green, _mm512_cmp_ps_mask(remainder, divisor, _CMP_GE_OQ), green, one);

        const __m512i rc = _mm512_max_epi32(_mm512_min_epi32(_mm512_add_epi32(yi, red), top), zero);
        const __m512i gc = _mm512_max_epi32(_mm512_min_epi32(_mm512_add_epi32(yi, green), top), zero);
        const __m512i bc = _mm512_max_epi32(_mm512_min_epi32(_mm512_add_epi32(yi, blue), top), zero);
        const __m512i pixels = _mm512_or_si512(_mm512_or_si512(rc, _mm512_slli_epi32(gc, 8)),
                                               _mm512_or_si512(_mm512_slli_epi32(bc, 16), alpha));
        _mm512_storeu_si512(rgba + 4 * i, pixels);  // R, G, B, A in memory

        const __mmask16 pair = _mm512_cmpeq_epi32_mask(cbi, pairCb) & _mm512_cmpeq_epi32_mask(cri, pairCr);
        for (unsigned lanes = pair; lanes != 0; lanes &= lanes - 1) {
            const int k = i + __builtin_ctz(lanes);
            ConvertYCbCrRow(y + k, cb + k, cr + k, rgba + 4 * k, 1);
        }
    }
    if (i < count)
        ConvertYCbCrRow(y + i, cb + i, cr + i, rgba + 4 * i, count - i);
}

namespace {

// Rows y0 and, unless null, y1 (to rgba0, rgba1) with chroma at half width: pixel x takes
// sample x / 2. Each chroma term is worked out once for its two (or four) pixels.
NORVEX_AVX512 inline void ConvertHalfChroma(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* cb,
                                            const std::uint8_t* cr, std::uint8_t* rgba0, std::uint8_t* rgba1,
                                            int count)
{
    constexpr int kFloor = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512i centre = _mm512_set1_epi32(128), zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi32(255), alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i pairCb = _mm512_set1_epi32(28), pairCr = _mm512_set1_epi32(228);
    const __m512 kr = _mm512_set1_ps(1.402f), kb = _mm512_set1_ps(1.772f);
    const __m512 kgb = _mm512_set1_ps(34414.0f), kgr = _mm512_set1_ps(71414.0f);
    const __m512 divisor = _mm512_set1_ps(100000.0f), inverse = _mm512_set1_ps(1e-5f);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i halves[2] = {_mm512_set_epi32(7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0),
                               _mm512_set_epi32(15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8)};
    const std::uint8_t* ys[2] = {y0, y1};
    std::uint8_t* outs[2] = {rgba0, rgba1};
    const int rowCount = y1 ? 2 : 1;
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const int c = i / 2;
        const __m512i cbi = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + c)));
        const __m512i cri = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + c)));
        const __m512 b = _mm512_cvtepi32_ps(_mm512_sub_epi32(cbi, centre));
        const __m512 r = _mm512_cvtepi32_ps(_mm512_sub_epi32(cri, centre));

        const __m512i red = _mm512_cvt_roundps_epi32(_mm512_mul_ps(kr, r), kFloor);
        const __m512i blue = _mm512_cvt_roundps_epi32(_mm512_mul_ps(kb, b), kFloor);
        const __m512 numerator =
            _mm512_sub_ps(_mm512_setzero_ps(), _mm512_add_ps(_mm512_mul_ps(kgb, b), _mm512_mul_ps(kgr, r)));
        __m512i green = _mm512_cvt_roundps_epi32(_mm512_mul_ps(numerator, inverse), kFloor);
        const __m512 remainder = _mm512_sub_ps(numerator, _mm512_mul_ps(_mm512_cvtepi32_ps(green), divisor));
        green = _mm512_mask_sub_epi32(green, _mm512_cmp_ps_mask(remainder, _mm512_setzero_ps(), _CMP_LT_OQ), green, one);
        green = _mm512_mask_add_epi32(green, _mm512_cmp_ps_mask(remainder, divisor, _CMP_GE_OQ), green, one);

        for (int h = 0; h < 2; ++h) {
            const __m512i redH = _mm512_permutexvar_epi32(halves[h], red);
            const __m512i greenH = _mm512_permutexvar_epi32(halves[h], green);
            const __m512i blueH = _mm512_permutexvar_epi32(halves[h], blue);
            for (int row = 0; row < rowCount; ++row) {
                const __m512i yi =
                    _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ys[row] + i + 16 * h)));
                const __m512i rc = _mm512_max_epi32(_mm512_min_epi32(_mm512_add_epi32(yi, redH), top), zero);
                const __m512i gc = _mm512_max_epi32(_mm512_min_epi32(_mm512_add_epi32(yi, greenH), top), zero);
                const __m512i bc = _mm512_max_epi32(_mm512_min_epi32(_mm512_add_epi32(yi, blueH), top), zero);
                const __m512i pixels = _mm512_or_si512(_mm512_or_si512(rc, _mm512_slli_epi32(gc, 8)),
                                                       _mm512_or_si512(_mm512_slli_epi32(bc, 16), alpha));
                _mm512_storeu_si512(outs[row] + 4 * (i + 16 * h), pixels);
            }
        }

        const __mmask16 pair = _mm512_cmpeq_epi32_mask(cbi, pairCb) & _mm512_cmpeq_epi32_mask(cri, pairCr);
        for (unsigned lanes = pair; lanes != 0; lanes &= lanes - 1) {
            const int k = c + __builtin_ctz(lanes);
            for (int row = 0; row < rowCount; ++row) {
                ConvertYCbCrRow(ys[row] + 2 * k, cb + k, cr + k, outs[row] + 8 * k, 1);
                ConvertYCbCrRow(ys[row] + 2 * k + 1, cb + k, cr + k, outs[row] + 8 * k + 4, 1);
            }
        }
    }
    for (; i < count; ++i)
        for (int row = 0; row < rowCount; ++row)
            ConvertYCbCrRow(ys[row] + i, cb + i / 2, cr + i / 2, outs[row] + 4 * i, 1);
}

}  // namespace

NORVEX_AVX512 void ConvertYCbCrRowHalfAvx512(const std::uint8_t* y, const std::uint8_t* cb,
                                             const std::uint8_t* cr, std::uint8_t* rgba, int count)
{
    ConvertHalfChroma(y, nullptr, cb, cr, rgba, nullptr, count);
}

NORVEX_AVX512 void ConvertYCbCrTwoRowsHalfAvx512(const std::uint8_t* y0, const std::uint8_t* y1,
                                                 const std::uint8_t* cb, const std::uint8_t* cr,
                                                 std::uint8_t* rgba0, std::uint8_t* rgba1, int count)
{
    ConvertHalfChroma(y0, y1, cb, cr, rgba0, rgba1, count);
}

bool CpuHasAvx512() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2"); }

#else

void InverseDctToSamplesAvx512(float* block, std::uint8_t* out, int stride) { InverseDctToSamples(block, out, stride); }
void ConvertYCbCrRowAvx512(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                           std::uint8_t* rgba, int count)
{
    ConvertYCbCrRow(y, cb, cr, rgba, count);
}
void ConvertYCbCrRowHalfAvx512(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                               std::uint8_t* rgba, int count)
{
    for (int i = 0; i < count; ++i)
        ConvertYCbCrRow(y + i, cb + i / 2, cr + i / 2, rgba + 4 * i, 1);
}
void ConvertYCbCrTwoRowsHalfAvx512(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* cb,
                                   const std::uint8_t* cr, std::uint8_t* rgba0, std::uint8_t* rgba1, int count)
{
    ConvertYCbCrRowHalfAvx512(y0, cb, cr, rgba0, count);
    ConvertYCbCrRowHalfAvx512(y1, cb, cr, rgba1, count);
}
bool CpuHasAvx512() { return false; }

#endif

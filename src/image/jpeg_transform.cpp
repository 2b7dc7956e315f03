// jpeg_transform.cpp: inverse DCT, sample storing and colour conversion for JPEG blocks.
//
// Every operation reproduces the plain scalar arithmetic bit for bit: single-precision
// values, the four rotations evaluated in double precision and rounded back to single,
// truncation before the shift. SIMD only computes the same operations lane by lane.
#include "image/jpeg_transform.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const std::uint8_t kZigzagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

const float kIdctScale[8] = {1.0f,       1.3870399f, 1.306563f,  1.1758755f,
                             1.0f,       0.78569496f, 0.5411961f, 0.27589938f};

namespace {

constexpr double kR2 = 1.414213562;
constexpr double kC5 = 1.847759065;
constexpr double kC6 = 1.0823922;
constexpr double kC2 = 2.61312593;

// Values beyond this saturate after the shift anyway; clamping first keeps the
// float-to-int conversion defined without changing any result.
constexpr float kSampleClamp = 1048576.0f;

inline std::uint8_t StoreSample(float v)
{
    v = v > kSampleClamp ? kSampleClamp : (v < -kSampleClamp ? -kSampleClamp : v);
    int s = (static_cast<int>(v) >> 3) + 128;
    return static_cast<std::uint8_t>(s < 0 ? 0 : (s > 255 ? 255 : s));
}

#if defined(__SSE2__)

struct Pair {
    __m128d lo, hi;
};

inline Pair Widen(__m128 a) { return {_mm_cvtps_pd(a), _mm_cvtps_pd(_mm_movehl_ps(a, a))}; }
inline __m128 Narrow(Pair d) { return _mm_movelh_ps(_mm_cvtpd_ps(d.lo), _mm_cvtpd_ps(d.hi)); }
inline Pair Mul(Pair a, double k)
{
    const __m128d kk = _mm_set1_pd(k);
    return {_mm_mul_pd(a.lo, kk), _mm_mul_pd(a.hi, kk)};
}
inline Pair Sub(Pair a, Pair b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }

// One 8-point pass on four lanes; v[0..7] are the inputs and receive the outputs.
inline void Pass(__m128* v)
{
    const __m128 i0 = v[0], i1 = v[1], i2 = v[2], i3 = v[3];
    const __m128 i4 = v[4], i5 = v[5], i6 = v[6], i7 = v[7];

    const __m128 t10 = _mm_add_ps(i0, i4);
    const __m128 t11 = _mm_sub_ps(i0, i4);
    const __m128 t13 = _mm_add_ps(i2, i6);
    const __m128 t12 = Narrow(Sub(Mul(Widen(_mm_sub_ps(i2, i6)), kR2), Widen(t13)));
    const __m128 e0 = _mm_add_ps(t10, t13);
    const __m128 e3 = _mm_sub_ps(t10, t13);
    const __m128 e1 = _mm_add_ps(t11, t12);
    const __m128 e2 = _mm_sub_ps(t11, t12);

    const __m128 z13 = _mm_add_ps(i5, i3);
    const __m128 z10 = _mm_sub_ps(i5, i3);
    const __m128 z11 = _mm_add_ps(i1, i7);
    const __m128 z12 = _mm_sub_ps(i1, i7);
    const __m128 o7 = _mm_add_ps(z11, z13);
    const __m128 u11 = Narrow(Mul(Widen(_mm_sub_ps(z11, z13)), kR2));
    const __m128 z5 = Narrow(Mul(Widen(_mm_add_ps(z10, z12)), kC5));
    const __m128 u10 = Narrow(Sub(Mul(Widen(z12), kC6), Widen(z5)));
    const __m128 u12 = Narrow(Sub(Widen(z5), Mul(Widen(z10), kC2)));
    const __m128 o6 = _mm_sub_ps(u12, o7);
    const __m128 o5 = _mm_sub_ps(u11, o6);
    const __m128 o4 = _mm_add_ps(u10, o5);

    v[0] = _mm_add_ps(e0, o7);
    v[7] = _mm_sub_ps(e0, o7);
    v[1] = _mm_add_ps(e1, o6);
    v[6] = _mm_sub_ps(e1, o6);
    v[2] = _mm_add_ps(e2, o5);
    v[5] = _mm_sub_ps(e2, o5);
    v[4] = _mm_add_ps(e3, o4);
    v[3] = _mm_sub_ps(e3, o4);
}

// rows[r][h]: row r, columns 4h..4h+3. Transposes the 8 x 8 block in registers.
inline void Transpose(__m128 (&rows)[8][2])
{
    __m128 t[8][2];
    for (int br = 0; br < 2; ++br) {
        for (int bc = 0; bc < 2; ++bc) {
            __m128 a = rows[br * 4 + 0][bc], b = rows[br * 4 + 1][bc];
            __m128 c = rows[br * 4 + 2][bc], d = rows[br * 4 + 3][bc];
            _MM_TRANSPOSE4_PS(a, b, c, d);
            t[bc * 4 + 0][br] = a;
            t[bc * 4 + 1][br] = b;
            t[bc * 4 + 2][br] = c;
            t[bc * 4 + 3][br] = d;
        }
    }
    std::memcpy(rows, t, sizeof t);
}

inline void StoreRow(__m128 lo, __m128 hi, std::uint8_t* out)
{
    const __m128 top = _mm_set1_ps(kSampleClamp), bottom = _mm_set1_ps(-kSampleClamp);
    lo = _mm_max_ps(_mm_min_ps(lo, top), bottom);
    hi = _mm_max_ps(_mm_min_ps(hi, top), bottom);
    const __m128i bias = _mm_set1_epi32(128);
    const __m128i a = _mm_add_epi32(_mm_srai_epi32(_mm_cvttps_epi32(lo), 3), bias);
    const __m128i b = _mm_add_epi32(_mm_srai_epi32(_mm_cvttps_epi32(hi), 3), bias);
    const __m128i words = _mm_packs_epi32(a, b);
    const __m128i bytes = _mm_packus_epi16(words, words);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
}

#else

inline void Pass1D(float* p, int step)
{
    const float i0 = p[0], i1 = p[step], i2 = p[2 * step], i3 = p[3 * step];
    const float i4 = p[4 * step], i5 = p[5 * step], i6 = p[6 * step], i7 = p[7 * step];
    const float t10 = i0 + i4, t11 = i0 - i4, t13 = i2 + i6;
    const float t12 = static_cast<float>(static_cast<double>(i2 - i6) * kR2 - t13);
    const float e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
    const float z13 = i5 + i3, z10 = i5 - i3, z11 = i1 + i7, z12 = i1 - i7;
    const float o7 = z11 + z13;
    const float u11 = static_cast<float>(static_cast<double>(z11 - z13) * kR2);
    const float z5 = static_cast<float>(static_cast<double>(z10 + z12) * kC5);
    const float u10 = static_cast<float>(kC6 * z12 - static_cast<double>(z5));
    const float u12 = static_cast<float>(static_cast<double>(z5) - kC2 * z10);
    const float o6 = u12 - o7, o5 = u11 - o6, o4 = u10 + o5;
    p[0] = e0 + o7;
    p[7 * step] = e0 - o7;
    p[step] = e1 + o6;
    p[6 * step] = e1 - o6;
    p[2 * step] = e2 + o5;
    p[5 * step] = e2 - o5;
    p[4 * step] = e3 + o4;
    p[3 * step] = e3 - o4;
}

#endif

}  // namespace

void InverseDctToSamples(float* block, std::uint8_t* out, int stride)
{
#if defined(__SSE2__)
    __m128 rows[8][2];
    for (int r = 0; r < 8; ++r) {
        rows[r][0] = _mm_loadu_ps(block + r * 8);
        rows[r][1] = _mm_loadu_ps(block + r * 8 + 4);
    }
    // Columns: each lane is a column, each register a row.
    for (int h = 0; h < 2; ++h) {
        __m128 v[8];
        for (int r = 0; r < 8; ++r) v[r] = rows[r][h];
        Pass(v);
        for (int r = 0; r < 8; ++r) rows[r][h] = v[r];
    }
    Transpose(rows);
    // Rows: after the transpose each lane is a row of the block.
    for (int h = 0; h < 2; ++h) {
        __m128 v[8];
        for (int r = 0; r < 8; ++r) v[r] = rows[r][h];
        Pass(v);
        for (int r = 0; r < 8; ++r) rows[r][h] = v[r];
    }
    Transpose(rows);
    for (int r = 0; r < 8; ++r)
        StoreRow(rows[r][0], rows[r][1], out + r * stride);
#else
    for (int c = 0; c < 8; ++c) Pass1D(block + c, 8);
    for (int r = 0; r < 8; ++r) Pass1D(block + r * 8, 1);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) out[r * stride + c] = StoreSample(block[r * 8 + c]);
#endif
}

std::uint8_t FlatSample(float dc) { return StoreSample(dc); }

namespace {

// Y is a whole number, so truncating Y + t (and clamping, which hides the difference
// between truncation and flooring below 0) is Y + floor(t), with t depending on the
// chroma alone. The products 1.402 x, 1.772 x and 0.34414 x + 0.71414 y have at most
// five decimals, so unless they are whole numbers they lie far (1e-5 or more) from the
// next integer and the double-precision formula floors them like exact arithmetic.
// The whole-number cases are x = 0 (exact either way) and, for green, the chroma
// pairs (Cb, Cr) = (228, 28), where the formula happens to be exact, and (28, 228),
// where its rounding depends on Y: a table of its own.
constexpr std::int16_t kGreenAtPair = -32768;
constexpr int kClampOffset = 384;

struct ColourTables {
    std::int16_t red[256];    // floor(1.402 (Cr - 128))
    std::int16_t blue[256];   // floor(1.772 (Cb - 128))
    std::int16_t green[256 * 256];  // by Cb * 256 + Cr
    std::uint8_t greenAtPair[256];  // G for Cb = 28, Cr = 228, by Y
    std::uint8_t clamp[1024];       // v + kClampOffset -> v clamped to 0..255

    ColourTables()
    {
        for (int i = 0; i < 256; ++i) {
            red[i] = static_cast<std::int16_t>(std::floor(1.402 * (i - 128)));
            blue[i] = static_cast<std::int16_t>(std::floor(1.772 * (i - 128)));
            const double g = i - 0.34414 * (28 - 128) - 0.71414 * (228 - 128);
            const int t = static_cast<int>(g);
            greenAtPair[i] = static_cast<std::uint8_t>(t < 0 ? 0 : (t > 255 ? 255 : t));
        }
        for (int b = 0; b < 256; ++b) {
            for (int r = 0; r < 256; ++r) {
                // In hundred-thousandths, exactly: floor of -(34414 x + 71414 y) / 100000.
                const long n = -(34414L * (b - 128) + 71414L * (r - 128));
                const long q = n >= 0 ? n / 100000 : -((-n + 99999) / 100000);
                green[b * 256 + r] = static_cast<std::int16_t>(q);
            }
        }
        green[28 * 256 + 228] = kGreenAtPair;
        for (int v = 0; v < 1024; ++v) {
            const int c = v - kClampOffset;
            clamp[v] = static_cast<std::uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
        }
    }
};

const ColourTables kColour;

}  // namespace

void ConvertYCbCrRow(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                     std::uint8_t* rgba, int count)
{
    const std::uint8_t* clamp = kColour.clamp + kClampOffset;
    for (int i = 0; i < count; ++i) {
        const int luma = y[i], b = cb[i], r = cr[i];
        const int g = kColour.green[b << 8 | r];
        const std::uint32_t green = g != kGreenAtPair ? clamp[luma + g] : kColour.greenAtPair[luma];
        const std::uint32_t pixel = clamp[luma + kColour.red[r]] | green << 8 |
                                    static_cast<std::uint32_t>(clamp[luma + kColour.blue[b]]) << 16 |
                                    0xFF000000u;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 8),
                                       static_cast<std::uint8_t>(pixel >> 16), 255};
        std::memcpy(rgba + 4 * i, bytes, 4);
#else
        std::memcpy(rgba + 4 * i, &pixel, 4);  // R, G, B, A in memory
#endif
    }
}

void ExpandGreyRow(const std::uint8_t* y, std::uint8_t* rgba, int count)
{
    for (int i = 0; i < count; ++i, rgba += 4) {
        rgba[0] = rgba[1] = rgba[2] = y[i];
        rgba[3] = 255;
    }
}

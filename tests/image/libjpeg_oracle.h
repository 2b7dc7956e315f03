// libjpeg_oracle.h: libjpeg-turbo as the encoder of test pictures and as the oracle decoder.
#pragma once

#include <cstdint>
#include <vector>

#include "jpeg_reference.h"

// A synthetic photo-like RGB picture: gradients, waves, hard edges and noise.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};
RgbPicture MakePhotoLike(int width, int height, unsigned seed);

struct EncodeOptions {
    int quality = 75;
    bool grey = false;
    int lumaH = 1;  // luma sampling factors; chroma is 1 x 1
    int lumaV = 1;
    int restartMcus = 0;  // restart interval in MCUs (0: none)
    int restartRows = 0;  // or in MCU rows
    bool forceBaseline = true;  // false allows 16-bit quantisation tables
    bool optimize = false;      // per-picture Huffman tables
    bool progressive = false;
};
std::vector<std::uint8_t> EncodeJpeg(const RgbPicture& picture, const EncodeOptions& options);

// One scan of a scan script: component positions, spectral selection, approximation.
struct ScanScript {
    std::vector<int> components;
    int ss, se, ah, al;
};

// What jpegtran does: the same coefficients written anew, lossless.
struct TranscodeOptions {
    bool progressive = false;       // libjpeg's standard progression
    std::vector<ScanScript> scans;  // or this script (sequential or progressive)
    int restartMcus = 0;
    bool arithmetic = false;
};
std::vector<std::uint8_t> TranscodeJpeg(const std::vector<std::uint8_t>& jpeg, const TranscodeOptions& options);

// Encodes CMYK (or, with `ycck`, YCCK) with the Adobe marker libjpeg writes for it.
std::vector<std::uint8_t> EncodeFourComponentJpeg(int width, int height, bool ycck);

// libjpeg-turbo's float IDCT with plain (replicating) upsampling, as RGBA. Grey
// pictures come out with R = G = B.
ReferencePicture OracleDecodeJpeg(const std::vector<std::uint8_t>& jpeg);

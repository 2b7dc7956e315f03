// jpeg_out.h: baseline JPEG encoding with libjpeg-turbo, in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "raster.h"

enum class JpegColour {
    Colour420,  // YCbCr with 2x2 chroma subsampling: photos, wood, scales
    Colour444,  // YCbCr without subsampling: sharp coloured edges (title, eyes)
    Grey,       // one component: the font
};

// A baseline sequential JFIF file with the standard Huffman tables and no extras, so
// the same picture always gives the same bytes.
std::vector<std::uint8_t> EncodeJpeg(const Raster& picture, int quality, JpegColour colour);

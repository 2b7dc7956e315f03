// jpeg_fuzz.cpp: the JPEG decoder on arbitrary bytes, checked against the plain decoder.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "image/jpeg_decoder.h"
#include "tests/image/jpeg_reference.h"

namespace {
// Small enough that every input decodes in a few milliseconds.
constexpr int kFuzzMaxSide = 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Image image;
    DecodeJpegImage(image, data, size, kFuzzMaxSide);
    const std::size_t expected = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.pixels.size() != expected)
        std::abort();
    // The fast decoder must give exactly the plain decoder's bytes, on any input.
    const ReferencePicture reference = ReferenceDecodeJpeg(data, size, kFuzzMaxSide);
    if (reference.width != image.width || reference.height != image.height ||
        !std::equal(reference.rgba.begin(), reference.rgba.end(), image.pixels.begin(), image.pixels.end()))
        std::abort();
    return 0;
}

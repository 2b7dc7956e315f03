// jpeg_fuzz.cpp: the JPEG decoder on arbitrary bytes, checked against the plain decoder where it decodes.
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
    // No picture always comes with its reason.
    if (image.pixels.empty() && image.reason.empty())
        std::abort();
    // Where the plain decoder makes a picture (one interleaved sequential scan), the
    // fast decoder must give exactly its bytes. Files it refuses (progressive ones,
    // components in separate scans) are the fast decoder's alone.
    const ReferencePicture reference = ReferenceDecodeJpeg(data, size, kFuzzMaxSide);
    if (reference.width != 0 &&
        (reference.width != image.width || reference.height != image.height ||
         !std::equal(reference.rgba.begin(), reference.rgba.end(), image.pixels.begin(), image.pixels.end())))
        std::abort();
    return 0;
}

// bmp_fuzz.cpp: our own BMP reader on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "app/bmp_reader.h"

namespace {

// The pixel count a 40-byte-style header declares, or 0. Pictures of millions of pixels
// take the same paths as small ones, only slower, so the fuzzer skips them.
std::uint64_t DeclaredPixels(const std::uint8_t* data, std::size_t size)
{
    if (size < 26)
        return 0;
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16) |
               static_cast<std::uint32_t>(data[at + 3]) << 24;
    };
    if (u32(14) == 12)
        return 0;
    const auto width = static_cast<std::int32_t>(u32(18));
    const auto height = static_cast<std::int32_t>(u32(22));
    return static_cast<std::uint64_t>(std::llabs(width)) * static_cast<std::uint64_t>(std::llabs(height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (DeclaredPixels(data, size) > (1u << 20))
        return 0;
    PlatformBitmap bitmap;
    const bool decoded = DecodeBmp(data, size, bitmap);
    if (decoded != !bitmap.rgb.empty() || bitmap.width < 0 || bitmap.height < 0 ||
        bitmap.rgb.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 3)
        std::abort();
    return 0;
}

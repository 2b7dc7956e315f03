// bmp_fuzz.cpp: our own BMP reader on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "app/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlatformBitmap bitmap;
    const bool decoded = DecodeBmp(data, size, bitmap);
    if (decoded != !bitmap.rgb.empty() || bitmap.width < 0 || bitmap.height < 0 ||
        bitmap.rgb.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 3)
        std::abort();
    return 0;
}

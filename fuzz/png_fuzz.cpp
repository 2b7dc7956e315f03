// png_fuzz.cpp: the PNG reader (libpng behind our error handling) on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "image/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Image image;
    DecodePngImage(image, data, size, 1024);
    const bool picture = image.width > 0;
    if (image.width < 0 || image.height < 0 || (image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * image.channels ||
        picture == !image.reason.empty())
        std::abort();
    return 0;
}

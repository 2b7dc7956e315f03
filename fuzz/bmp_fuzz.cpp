// bmp_fuzz.cpp: our own BMP reader on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "image/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Pictures of millions of pixels take the same paths as small ones, only slower.
    Image image;
    DecodeBmpImage(image, data, size, 1024);
    const bool picture = image.width > 0;
    if (image.width < 0 || image.height < 0 || image.channels != 3 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3 ||
        picture == !image.reason.empty())
        std::abort();
    return 0;
}

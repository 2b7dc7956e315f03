// tga_fuzz.cpp: the TGA reader on arbitrary bytes (every image type, run-length packets,
// colour maps, both origins).
#include <cstdint>
#include <cstdlib>

#include "image/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Image image;
    DecodeTgaImage(image, data, size, 1024);
    const bool picture = image.width > 0;
    // A picture has every pixel and no reason; a refusal has neither pixels nor silence.
    if (image.width < 0 || image.height < 0 || (image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * image.channels ||
        picture == !image.reason.empty())
        std::abort();
    return 0;
}

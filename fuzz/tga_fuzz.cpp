// tga_fuzz.cpp: the TGA reader on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "image/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Image image;
    DecodeTgaImage(image, data, size, 1024);
    const std::size_t channels = image.formatDetail == 32 ? 4 : 3;
    if (image.width < 0 || image.height < 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * channels)
        std::abort();
    return 0;
}

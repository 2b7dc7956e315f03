// raw_fuzz.cpp: the raw reader on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "image/image_readers.h"

// Aborts unless DecodeRawImage yields a kRawSide square of four bytes a pixel with every alpha
// byte at 255, however many bytes the input has.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Image image;
    DecodeRawImage(image, data, size);
    if (image.width != kRawSide || image.height != kRawSide ||
        image.pixels.size() != static_cast<std::size_t>(kRawSide) * kRawSide * 4)
        std::abort();
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255)
            std::abort();
    return 0;
}

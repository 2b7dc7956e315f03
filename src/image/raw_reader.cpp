// raw_reader.cpp: headerless 256 x 256 RGB files.
#include "image/image_readers.h"

// Expands packed three-byte pixels to four bytes with alpha 255, storing the file's first row
// last. Bytes missing from short input become 255, and input beyond the square is ignored.
void DecodeRawImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t)
{
    constexpr std::size_t rowBytes = kRawSide * 4;
    image.width = kRawSide;
    image.height = kRawSide;
    image.channels = 4;
    image.formatDetail = 3;
    image.pixels.assign(rowBytes * kRawSide, 255);
    std::size_t at = 0;
    for (int fileRow = 0; fileRow < kRawSide; ++fileRow) {
        std::uint8_t* out = image.pixels.data() + (kRawSide - 1 - fileRow) * rowBytes;
        for (int x = 0; x < kRawSide; ++x, out += 4) {
            for (int c = 0; c < 3; ++c, ++at)
                out[c] = at < size ? data[at] : 255;
        }
    }
}

// raw_reader.cpp: headerless 256 x 256 RGB files.
#include <cstdio>
#include <vector>

#include "image/image_readers.h"

std::int32_t DecodeRawImage(Image& image, const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t rowBytes = kRawSide * 4;
    image.pixels.assign(rowBytes * kRawSide, 255);
    std::size_t at = 0;
    for (int fileRow = 0; fileRow < kRawSide; ++fileRow) {
        std::uint8_t* out = image.pixels.data() + (kRawSide - 1 - fileRow) * rowBytes;
        for (int x = 0; x < kRawSide; ++x, out += 4) {
            for (int c = 0; c < 3; ++c, ++at)
                out[c] = at < size ? data[at] : 255;
        }
    }
    return kRawSide * kRawSide;
}

std::int32_t ReadRawImage(Image& image, const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    std::vector<std::uint8_t> bytes(kRawFileBytes);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return DecodeRawImage(image, bytes.data(), got);
}

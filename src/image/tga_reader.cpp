// tga_reader.cpp: uncompressed 24- and 32-bit TGA files.
#include <cstdio>
#include <utility>

#include "image/image_readers.h"

namespace {

struct TgaHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;
};

TgaHeader ParseHeader(const std::uint8_t* header)
{
    TgaHeader h;
    h.width = static_cast<std::int16_t>(header[12] | header[13] << 8);
    h.height = static_cast<std::int16_t>(header[14] | header[15] << 8);
    h.depth = header[16];
    return h;
}

// Sets the size fields and returns the number of pixel bytes to read, or 0 for a
// picture that stays empty (unsupported depth, negative or oversized dimensions).
std::size_t PrepareImage(Image& image, const TgaHeader& h, std::int32_t maxSide)
{
    image.formatDetail = static_cast<std::uint32_t>(h.depth);
    const bool usable = (h.depth == 24 || h.depth == 32) && h.width >= 0 && h.height >= 0 &&
                        h.width <= maxSide && h.height <= maxSide;
    image.width = usable ? h.width : 0;
    image.height = usable ? h.height : 0;
    image.pixels.clear();
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
           static_cast<std::size_t>(h.depth / 8);
}

void SwapRedBlue(Image& image)
{
    const std::size_t step = image.formatDetail == 32 ? 4 : 3;
    for (std::size_t i = 0; i + step <= image.pixels.size(); i += step)
        std::swap(image.pixels[i], image.pixels[i + 2]);
}

}  // namespace

void DecodeTgaImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide)
{
    std::uint8_t header[kTgaHeaderBytes];
    for (std::size_t i = 0; i < kTgaHeaderBytes; ++i)
        header[i] = i < size ? data[i] : 255;
    const std::size_t need = PrepareImage(image, ParseHeader(header), maxSide);
    image.pixels.assign(need, 255);
    for (std::size_t i = 0; i < need && kTgaHeaderBytes + i < size; ++i)
        image.pixels[i] = data[kTgaHeaderBytes + i];
    SwapRedBlue(image);
}

bool ReadTgaImage(Image& image, const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::uint8_t header[kTgaHeaderBytes];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    for (std::size_t i = got; i < kTgaHeaderBytes; ++i)
        header[i] = 255;
    const std::size_t need = PrepareImage(image, ParseHeader(header), kMaxImageSide);
    image.pixels.assign(need, 255);
    if (need > 0 && got == kTgaHeaderBytes)
        std::fread(image.pixels.data(), 1, need, file);
    std::fclose(file);
    SwapRedBlue(image);
    return true;
}

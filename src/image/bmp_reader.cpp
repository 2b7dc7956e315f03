// bmp_reader.cpp: BMP files into packed RGB rows, bottom row first.
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "image/image_readers.h"

namespace {

// Largest picture accepted, in pixels. A header asking for more is taken as damaged
// rather than allowed to claim gigabytes.
constexpr std::uint64_t kMaxBmpPixels = std::uint64_t{1} << 26;

constexpr std::uint32_t CompressionNone = 0;
constexpr std::uint32_t CompressionRle8 = 1;
constexpr std::uint32_t CompressionRle4 = 2;
constexpr std::uint32_t CompressionBitFields = 3;

std::uint32_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return ReadU16(p) | ReadU16(p + 2) << 16;
}

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits rounding down (the
// way SDL converts them, so both backends show the same texture); a channel's full
// value becomes 255.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit ChannelMask(std::uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        while (!((mask >> shift) & 1u))
            ++shift;
        for (std::uint32_t rest = mask >> shift; rest & 1u; rest >>= 1)
            ++bits;
    }

    std::uint8_t Extract(std::uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        std::uint32_t value = (pixel & mask) >> shift;
        value &= (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
        if (bits >= 8)
            return static_cast<std::uint8_t>(value >> (bits - 8));
        const std::uint32_t top = (1u << bits) - 1u;
        return static_cast<std::uint8_t>(value * 255u / top);
    }
};

struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive here; topDown keeps the sign
    bool topDown = false;
    unsigned bitsPerPixel = 0;
    std::uint32_t compression = CompressionNone;
    std::size_t pixelOffset = 0;
    std::vector<Rgb> palette;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue for 16 and 32 bits
};

// False, with `why` set, for a header this reader cannot take.
bool ReadLayout(const std::uint8_t* data, std::size_t size, std::int32_t maxSide, BmpLayout& layout,
                const char*& why)
{
    why = "not a BMP file (no BM signature): re-save as BMP";
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    why = "damaged BMP header: re-save the picture";
    const std::uint32_t pixelOffset = ReadU32(data + 10);
    const std::uint32_t infoSize = ReadU32(data + 14);
    std::uint32_t paletteUsed = 0;
    std::size_t paletteEntryBytes = 4;

    if (infoSize == 12) {
        layout.width = ReadU16(data + 18);
        layout.height = ReadU16(data + 20);
        layout.bitsPerPixel = ReadU16(data + 24);
        paletteEntryBytes = 3;
    } else if (infoSize >= 40 && infoSize <= size - 14) {
        layout.width = static_cast<std::int32_t>(ReadU32(data + 18));
        layout.height = static_cast<std::int32_t>(ReadU32(data + 22));
        layout.bitsPerPixel = ReadU16(data + 28);
        layout.compression = ReadU32(data + 30);
        paletteUsed = ReadU32(data + 46);
    } else {
        return false;
    }

    if (layout.height < 0) {
        layout.topDown = true;
        layout.height = -layout.height;
    }
    if (layout.width <= 0 || layout.height <= 0)
        return false;
    why = "BMP picture too large: save a smaller one";
    if (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height) > kMaxBmpPixels ||
        layout.width > maxSide || layout.height > maxSide)
        return false;

    why = "BMP pixel format not read (compression or bit depth): re-save as 24-bit BMP";

    const unsigned bits = layout.bitsPerPixel;
    switch (layout.compression) {
    case CompressionNone:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        break;
    case CompressionRle8:
    case CompressionRle4:
        // Run-length pictures are always stored bottom-up.
        if (bits != (layout.compression == CompressionRle8 ? 8u : 4u) || layout.topDown)
            return false;
        break;
    case CompressionBitFields:
        if (bits != 16 && bits != 32)
            return false;
        break;
    default:
        return false;
    }

    // The colour masks sit right after the 40 bytes of the basic header, whether the
    // header is longer and holds them or they follow it as three extra words.
    if (bits == 16)
        layout.masks = {0x7C00u, 0x03E0u, 0x001Fu};
    else if (bits == 32)
        layout.masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    std::size_t paletteStart = 14 + infoSize;
    why = "damaged BMP header: re-save the picture";
    if (layout.compression == CompressionBitFields) {
        if (size < 54 + 12)
            return false;
        layout.masks = {ReadU32(data + 54), ReadU32(data + 58), ReadU32(data + 62)};
        if (infoSize == 40)
            paletteStart += 12;
    }

    if (pixelOffset < paletteStart || pixelOffset > size)
        return false;
    layout.pixelOffset = pixelOffset;

    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        std::uint32_t count = (paletteUsed == 0 || paletteUsed > full) ? full : paletteUsed;
        const std::size_t fits = (pixelOffset - paletteStart) / paletteEntryBytes;
        if (count > fits)
            count = static_cast<std::uint32_t>(fits);
        layout.palette.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = data + paletteStart + i * paletteEntryBytes;
            layout.palette[i] = Rgb{entry[2], entry[1], entry[0]};
        }
    }
    return true;
}

// Palette lookup; an index the palette does not cover is black.
Rgb PaletteColour(const BmpLayout& layout, unsigned index)
{
    return index < layout.palette.size() ? layout.palette[index] : Rgb{};
}

void PutRgb(PixelBytes& rgb, std::size_t pixel, Rgb colour)
{
    rgb[pixel * 3 + 0] = colour.r;
    rgb[pixel * 3 + 1] = colour.g;
    rgb[pixel * 3 + 2] = colour.b;
}

std::uint64_t Stride(const BmpLayout& layout)
{
    return (static_cast<std::uint64_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
}

// Whether the file holds every pixel of an uncompressed picture. The last row's padding
// may be missing; its pixels may not.
bool UncompressedPixelsPresent(std::size_t size, const BmpLayout& layout)
{
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(layout.width) * layout.bitsPerPixel + 7) / 8;
    const std::uint64_t needed =
        layout.pixelOffset + (static_cast<std::uint64_t>(layout.height) - 1) * Stride(layout) + rowBytes;
    return needed <= size;
}

void DecodeUncompressed(const std::uint8_t* data, const BmpLayout& layout, PixelBytes& rgb)
{
    const auto width = static_cast<std::uint64_t>(layout.width);
    const auto height = static_cast<std::uint64_t>(layout.height);
    const unsigned bits = layout.bitsPerPixel;
    const std::uint64_t stride = Stride(layout);

    const ChannelMask red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
    for (std::uint64_t row = 0; row < height; ++row) {
        const std::uint8_t* in = data + layout.pixelOffset + row * stride;
        const std::size_t first = static_cast<std::size_t>(row * width);
        for (std::uint64_t x = 0; x < width; ++x) {
            Rgb colour;
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                const std::uint64_t bitPosition = x * bits;
                const unsigned byte = in[bitPosition / 8];
                const unsigned shift = 8 - bits - static_cast<unsigned>(bitPosition % 8);
                colour = PaletteColour(layout, (byte >> shift) & ((1u << bits) - 1u));
                break;
            }
            case 16:
            case 32: {
                const std::uint32_t pixel = bits == 16 ? ReadU16(in + x * 2) : ReadU32(in + x * 4);
                colour = Rgb{red.Extract(pixel), green.Extract(pixel), blue.Extract(pixel)};
                break;
            }
            default:  // 24
                colour = Rgb{in[x * 3 + 2], in[x * 3 + 1], in[x * 3]};
                break;
            }
            PutRgb(rgb, first + static_cast<std::size_t>(x), colour);
        }
    }
}

// RLE8 and RLE4: pairs of (count, value) runs and escapes. Pixels the stream never
// reaches (skipped by a delta or an early end of line) take palette colour 0.
bool DecodeRunLength(const std::uint8_t* data, std::size_t size, const BmpLayout& layout,
                     PixelBytes& rgb)
{
    const bool fourBit = layout.compression == CompressionRle4;
    const auto width = static_cast<std::uint64_t>(layout.width);
    const auto height = static_cast<std::uint64_t>(layout.height);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height), 0);

    std::uint64_t x = 0, y = 0;
    auto put = [&](unsigned index) {
        if (x < width && y < height)
            indices[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(index);
        ++x;
    };

    std::size_t at = layout.pixelOffset;
    bool ended = false;
    while (!ended && y < height) {
        if (size - at < 2)
            return false;
        const unsigned count = data[at];
        const unsigned value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(fourBit ? ((i % 2 == 0) ? value >> 4 : value & 0x0Fu) : value);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of picture
            ended = true;
            break;
        case 2:  // move right and up
            if (size - at < 2)
                return false;
            x += data[at];
            y += data[at + 1];
            at += 2;
            break;
        default: {  // a literal run of `value` pixels, padded to an even byte count
            const std::size_t bytes = fourBit ? (value + 1) / 2 : value;
            const std::size_t padded = bytes + (bytes & 1u);
            if (size - at < padded)
                return false;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned byte = data[at + (fourBit ? i / 2 : i)];
                put(fourBit ? ((i % 2 == 0) ? byte >> 4 : byte & 0x0Fu) : byte);
            }
            at += padded;
            break;
        }
        }
    }

    for (std::size_t i = 0; i < indices.size(); ++i)
        PutRgb(rgb, i, PaletteColour(layout, indices[i]));
    return true;
}

// The picture's rows, bottom row first: a top-down file's rows are turned over.
void TurnOver(PixelBytes& rgb, std::size_t rowBytes, std::size_t rows)
{
    std::vector<std::uint8_t> row(rowBytes);
    for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), &rgb[top * rowBytes], rowBytes);
        std::memcpy(&rgb[top * rowBytes], &rgb[bottom * rowBytes], rowBytes);
        std::memcpy(&rgb[bottom * rowBytes], row.data(), rowBytes);
    }
}

void Refuse(Image& image, const char* why)
{
    image.width = 0;
    image.height = 0;
    image.channels = 3;
    image.pixels.clear();
    image.reason = why;
}

}  // namespace

void DecodeBmpImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide)
{
    image.formatDetail = 2;
    BmpLayout layout;
    const char* why = "empty BMP file: save it again";
    if (!data || !ReadLayout(data, size, maxSide, layout, why))
        return Refuse(image, why);

    const bool runLength = layout.compression == CompressionRle8 || layout.compression == CompressionRle4;
    // A short file is turned away before the picture's memory is taken.
    if (!runLength && !UncompressedPixelsPresent(size, layout))
        return Refuse(image, "BMP file cut short: save it again");
    PixelBytes& rgb = image.pixels;
    rgb.resize(static_cast<std::size_t>(layout.width * layout.height * 3));
    if (runLength) {
        if (!DecodeRunLength(data, size, layout, rgb))
            return Refuse(image, "BMP file cut short in its run-length data: save it again");
    } else {
        DecodeUncompressed(data, layout, rgb);
    }
    if (layout.topDown)
        TurnOver(rgb, static_cast<std::size_t>(layout.width) * 3, static_cast<std::size_t>(layout.height));
    image.width = static_cast<std::int32_t>(layout.width);
    image.height = static_cast<std::int32_t>(layout.height);
    image.channels = 3;
}

// tga_reader.cpp: TGA pictures of every kind image editors write, bottom row first.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_readers.h"

namespace {

enum TgaType : int { Mapped = 1, TrueColour = 2, Grey = 3, MappedRle = 9, TrueColourRle = 10, GreyRle = 11 };

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct TgaLayout {
    int type = 0;
    bool runLength = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;          // bits of one pixel in the image data
    int pixelBytes = 0;     // bytes of one pixel in the image data
    bool topFirst = false;  // origin bit 5: the file's first row is the picture's top
    bool rightToLeft = false;
    std::size_t dataStart = 0;
    std::vector<Rgba> colourMap;  // indexed from the file's first map entry
    std::uint32_t mapFirst = 0;
    int channels = 3;
};

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }

// 5-bit channels to 8 bits by repeating their top bits, so 31 becomes 255 and 0 stays 0.
std::uint8_t Expand5(std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

// A 15-, 16-, 24- or 32-bit colour as stored (blue first). The attribute bit of 16-bit
// colours is not alpha in most files that set it, so it is left out.
Rgba Colour(const std::uint8_t* p, int bits)
{
    if (bits <= 16) {
        const std::uint32_t v = U16(p);
        return Rgba{Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), 255};
    }
    return Rgba{p[2], p[1], p[0], bits == 32 ? p[3] : std::uint8_t{255}};
}

int BytesOf(int bits) { return (bits + 7) / 8; }

// Fills `layout` from the header and the colour map; the reason when the file cannot be
// read as a picture.
const char* ReadLayout(const std::uint8_t* data, std::size_t size, std::int32_t maxSide, TgaLayout& layout)
{
    if (size < kTgaHeaderBytes)
        return "TGA file cut short in its header: save it again";
    const std::uint8_t* h = data;
    const int idLength = h[0];
    const int mapType = h[1];
    layout.type = h[2];
    layout.mapFirst = U16(h + 3);
    const std::uint32_t mapLength = U16(h + 5);
    const int mapBits = h[7];
    layout.width = U16(h + 12);
    layout.height = U16(h + 14);
    layout.depth = h[16];
    layout.rightToLeft = (h[17] & 0x10) != 0;
    layout.topFirst = (h[17] & 0x20) != 0;
    layout.runLength = layout.type >= MappedRle;
    const int base = layout.runLength ? layout.type - 8 : layout.type;

    if (base != Mapped && base != TrueColour && base != Grey)
        return "TGA of an image type the game does not read: re-save as a true-colour TGA";
    if (mapType > 1)
        return "TGA with an unknown colour map type: re-save as a true-colour TGA";
    if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
        return "TGA colour map entries of an unusual size: re-save as a true-colour TGA";
    switch (base) {
    case Mapped:
        if (mapType != 1 || mapLength == 0)
            return "colour-mapped TGA without a colour map: save it again";
        if (layout.depth != 8 && layout.depth != 16)
            return "colour-mapped TGA with indices of an unusual size: re-save with 8-bit indices";
        break;
    case TrueColour:
        if (layout.depth != 15 && layout.depth != 16 && layout.depth != 24 && layout.depth != 32)
            return "true-colour TGA of an unusual bit depth: re-save at 24 or 32 bits";
        break;
    default:
        if (layout.depth != 8 && layout.depth != 16)
            return "greyscale TGA of an unusual bit depth: re-save at 8 bits";
        break;
    }
    if (layout.width == 0 || layout.height == 0)
        return "TGA picture without pixels: save it again";
    if (layout.width > static_cast<std::uint32_t>(maxSide) || layout.height > static_cast<std::uint32_t>(maxSide))
        return "TGA picture too large: save a smaller one";

    const std::size_t mapBytes = mapType == 1 ? static_cast<std::size_t>(mapLength) * BytesOf(mapBits) : 0;
    layout.dataStart = kTgaHeaderBytes + static_cast<std::size_t>(idLength) + mapBytes;
    if (layout.dataStart > size)
        return "TGA file cut short before its pixels: save it again";
    if (base == Mapped) {
        const std::uint8_t* entry = data + kTgaHeaderBytes + idLength;
        layout.colourMap.resize(mapLength);
        for (std::uint32_t i = 0; i < mapLength; ++i, entry += BytesOf(mapBits))
            layout.colourMap[i] = Colour(entry, mapBits);
    }
    layout.pixelBytes = BytesOf(layout.depth);
    // Run-length data needs at least a packet of 1 + pixelBytes bytes per 128 pixels, so a
    // file too short for that is turned away before the picture's memory is taken (plain
    // data is measured exactly before it is read).
    const std::uint64_t pixels = static_cast<std::uint64_t>(layout.width) * layout.height;
    if (layout.runLength &&
        (size - layout.dataStart) < (pixels + 127) / 128 * static_cast<std::uint64_t>(1 + layout.pixelBytes))
        return "TGA file cut short in its pixels: save it again";
    const bool alpha = (base == TrueColour && layout.depth == 32) || (base == Mapped && mapBits == 32) ||
                       (base == Grey && layout.depth == 16);
    layout.channels = alpha ? 4 : 3;
    return nullptr;
}

// Writes the pixels of the file's stream into the picture, bottom row first and left to
// right whatever the file's order; says why when the stream does not fit the picture.
class PixelWriter {
public:
    PixelWriter(Image& image, const TgaLayout& layout) : image_(image), layout_(layout)
    {
        rowBytes_ = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.channels);
        StartRow();
    }

    bool Full() const { return row_ == layout_.height; }

    // The picture's next pixel in the file's order; false when the pixel is no colour.
    bool Put(const std::uint8_t* p)
    {
        Rgba c;
        if (layout_.colourMap.empty()) {
            if (layout_.type == Grey || layout_.type == GreyRle)
                c = Rgba{p[0], p[0], p[0], layout_.depth == 16 ? p[1] : std::uint8_t{255}};
            else
                c = Colour(p, layout_.depth);
        } else {
            const std::uint32_t index = layout_.depth == 8 ? p[0] : U16(p);
            if (index < layout_.mapFirst || index - layout_.mapFirst >= layout_.colourMap.size())
                return false;
            c = layout_.colourMap[index - layout_.mapFirst];
        }
        out_[0] = c.r;
        out_[1] = c.g;
        out_[2] = c.b;
        if (layout_.channels == 4)
            out_[3] = c.a;
        out_ += step_;
        if (++column_ == layout_.width) {
            ++row_;
            if (!Full())
                StartRow();
        }
        return true;
    }

private:
    void StartRow()
    {
        const std::uint32_t pictureRow = layout_.topFirst ? layout_.height - 1 - row_ : row_;
        out_ = image_.pixels.data() + pictureRow * rowBytes_;
        step_ = layout_.channels;
        if (layout_.rightToLeft) {
            out_ += rowBytes_ - static_cast<std::size_t>(layout_.channels);
            step_ = -step_;
        }
        column_ = 0;
    }

    Image& image_;
    const TgaLayout& layout_;
    std::size_t rowBytes_ = 0;
    std::uint8_t* out_ = nullptr;
    std::ptrdiff_t step_ = 0;
    std::uint32_t row_ = 0;
    std::uint32_t column_ = 0;
};

constexpr char kCutShort[] = "TGA file cut short in its pixels: save it again";
constexpr char kBadIndex[] = "TGA colour index outside its colour map: save it again";

const char* DecodePixels(const std::uint8_t* data, std::size_t size, const TgaLayout& layout, Image& image)
{
    PixelWriter writer(image, layout);
    const std::size_t bytes = static_cast<std::size_t>(layout.pixelBytes);
    std::size_t at = layout.dataStart;
    if (!layout.runLength) {
        const std::size_t pixels = static_cast<std::size_t>(layout.width) * layout.height;
        if ((size - at) / bytes < pixels)
            return kCutShort;
        for (; !writer.Full(); at += bytes)
            if (!writer.Put(data + at))
                return kBadIndex;
        return nullptr;
    }
    // Packets: a header byte, then one pixel repeated (high bit set) or that many pixels
    // as they are; a packet may run on into the next row but not past the picture.
    while (!writer.Full()) {
        if (at >= size)
            return kCutShort;
        const std::uint8_t header = data[at++];
        const int count = (header & 0x7F) + 1;
        const bool repeated = (header & 0x80) != 0;
        const std::size_t need = repeated ? bytes : bytes * static_cast<std::size_t>(count);
        if (size - at < need)
            return kCutShort;
        for (int i = 0; i < count; ++i) {
            if (writer.Full())
                return "TGA run-length packet runs past the picture: save it again";
            if (!writer.Put(data + at + (repeated ? 0 : i * bytes)))
                return kBadIndex;
        }
        at += need;
    }
    return nullptr;
}

}  // namespace

void DecodeTgaImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide)
{
    TgaLayout layout;
    const char* why = data ? ReadLayout(data, size, maxSide, layout) : "empty TGA file";
    image.formatDetail = static_cast<std::uint32_t>(layout.depth);
    image.channels = layout.channels;
    if (!why) {
        image.width = static_cast<std::int32_t>(layout.width);
        image.height = static_cast<std::int32_t>(layout.height);
        image.pixels.resize(static_cast<std::size_t>(layout.width) * layout.height * layout.channels);
        why = DecodePixels(data, size, layout, image);
    }
    if (why) {
        image.width = 0;
        image.height = 0;
        image.pixels.clear();
        image.reason = why;
    }
}

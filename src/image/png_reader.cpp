// png_reader.cpp: PNG pictures through libpng, as 8-bit RGB(A) rows, bottom row first.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_readers.h"

namespace {

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// What went wrong inside libpng, kept for the reason line.
struct ReadFailure {
    char message[160] = {};
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (source->size - source->at < length)
        png_error(png, "file cut short");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<ReadFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Warnings (an unknown chunk, a bad checksum in an ancillary chunk) leave the picture as
// its author sees it, so they are not reported.
void OnWarning(png_structp, png_const_charp) {}

void Refuse(Image& image, std::string why)
{
    image.width = 0;
    image.height = 0;
    image.pixels.clear();
    image.reason = std::move(why);
}

// The state of one read. It lives outside the function that calls setjmp and is only
// reached through a pointer, since a longjmp out of libpng skips destructors and leaves
// that function's changed locals undefined.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadFailure failure;
    std::vector<png_bytep> rows;
    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Every kind of PNG becomes 8-bit RGB or RGBA: palettes and grey expanded, the
// transparent colour of tRNS turned into alpha, 16-bit samples cut to their high byte
// (as ImageMagick, stb_image and PIL show them, so the texture matches the editor).
// Returns a reason when the picture is refused before its pixels are read.
const char* ReadPicture(PngRead& read, Image& image, std::int32_t maxSide)
{
    png_structp png = read.png;
    png_read_info(png, read.info);
    const png_uint_32 width = png_get_image_width(png, read.info);
    const png_uint_32 height = png_get_image_height(png, read.info);
    if (width > static_cast<png_uint_32>(maxSide) || height > static_cast<png_uint_32>(maxSide))
        return "PNG picture too large: save a smaller one";
    // Deflate packs at most about 1032 bytes into one, so a file whose remaining bytes
    // cannot hold the rows it declares is cut short or damaged. Refusing it here keeps a
    // tiny file from making us allocate a whole large picture before libpng finds out.
    const auto* source = static_cast<const MemorySource*>(png_get_io_ptr(png));
    const double rowsBytes = (static_cast<double>(png_get_rowbytes(png, read.info)) + 1.0) * height;
    if (rowsBytes > 1032.0 * static_cast<double>(source->size - source->at))
        return "PNG file too short for the picture it declares (damaged or cut short): save it again";
    const int colourType = png_get_color_type(png, read.info);
    const bool transparentColour = png_get_valid(png, read.info, PNG_INFO_tRNS) != 0;
    const int channels = ((colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour) ? 4 : 3;

    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (transparentColour)
        png_set_tRNS_to_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, read.info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    if (png_get_channels(png, read.info) != channels || png_get_rowbytes(png, read.info) != rowBytes)
        png_error(png, "unexpected pixel layout");

    image.channels = channels;
    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    image.pixels.resize(rowBytes * height);
    // The file's first row is the picture's top; it goes last.
    read.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        read.rows[y] = image.pixels.data() + (height - 1 - y) * rowBytes;
    png_read_image(png, read.rows.data());
    png_read_end(png, nullptr);
    return nullptr;
}

}  // namespace

void DecodePngImage(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide)
{
    image.channels = 3;
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return Refuse(image, "not a PNG file (no PNG signature): re-save as PNG");

    PngRead read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read.failure, OnError, OnWarning);
    if (read.png)
        read.info = png_create_info_struct(read.png);
    if (!read.info)
        return Refuse(image, "out of memory reading a PNG file");
    MemorySource source{data, size, 0};
    png_set_read_fn(read.png, &source, ReadFromMemory);

    if (setjmp(png_jmpbuf(read.png)))
        return Refuse(image, std::string("damaged PNG file (") + read.failure.message + "): save it again");
    if (const char* why = ReadPicture(read, image, maxSide))
        Refuse(image, why);
}

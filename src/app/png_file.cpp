// png_file.cpp: an RGB picture into a PNG file with libpng.
#include "app/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Carries failures out of libpng's callbacks by two routes: a short write only sets `failed` and
// lets libpng run on, while a libpng error leaves its text in `message` and jumps back into
// WriteRows. WritePngFile looks at both once the file is closed, and blames the disk when
// `message` is still empty.
struct PngOutput {
    std::FILE* file = nullptr;
    bool failed = false;
    char message[128] = "";
};

void WriteBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, size, out->file) != size)
        out->failed = true;
}

void FlushNothing(png_structp) {}

// libpng does not allow an error handler to return, so this one jumps to the setjmp in WriteRows.
// The text is copied out first, cut to 127 characters if longer.
void OnError(png_structp png, png_const_charp message)
{
    auto* out = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::snprintf(out->message, sizeof out->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The only function with a setjmp: nothing in it owns anything a longjmp would skip.
bool WriteRows(png_structp png, png_infop info, int width, int height, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                  std::string& error)
{
    // The product is taken in size_t because it could overflow an int; a 640x480 picture must
    // bring 921600 bytes. The row pointers built below stay inside `rgb` only because of this
    // check.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    PngOutput out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) {
        error = "cannot create " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(rgb.data() + y * rowBytes);  // libpng only reads them

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png && info) {
        png_set_write_fn(png, &out, WriteBytes, FlushNothing);
        written = WriteRows(png, info, width, height, rows.data());
    } else {
        std::snprintf(out.message, sizeof out.message, "out of memory");
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose writes out what stdio still buffers, so a full disk may show only here and the result
    // has to count. It also comes before the remove, since Windows will not delete an open file.
    const bool closed = std::fclose(out.file) == 0;
    if (written && !out.failed && closed)
        return true;
    std::remove(path.c_str());
    error = "cannot write " + path + " (" + (out.message[0] ? out.message : "the disk refused the data") + ")";
    return false;
}

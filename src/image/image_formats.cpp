// image_formats.cpp: the format table and reading a picture file through it.
#include "image/image_formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "image/image_readers.h"
#include "image/jpeg_decoder.h"

namespace {

// Raw files are read no further than their fixed size: longer files keep their rest.
constexpr std::array<ImageFormat, 5> kFormats = {{
    {"bmp", ImageKind::Bmp, FirstRow::Bottom, kMaxImageFileBytes, DecodeBmpImage},
    {"raw", ImageKind::Raw, FirstRow::Bottom, kRawFileBytes, DecodeRawImage},
    {"tga", ImageKind::Tga, FirstRow::Bottom, kMaxImageFileBytes, DecodeTgaImage},
    {"jpg", ImageKind::Jpeg, FirstRow::Top, kMaxImageFileBytes, DecodeJpegImage},
    {"png", ImageKind::Png, FirstRow::Bottom, kMaxImageFileBytes, DecodePngImage},
}};

// Up to `limit` bytes of the file; false when it cannot be read. `tooLarge` tells that
// more bytes followed and the format wants the whole file.
bool ReadFileBytes(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes, bool& tooLarge)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    bytes.clear();
    bytes.reserve(error ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)));
    std::array<std::uint8_t, 65536> chunk;
    while (bytes.size() < limit) {
        const std::size_t want = std::min(chunk.size(), limit - bytes.size());
        const std::size_t got = std::fread(chunk.data(), 1, want, file);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < want)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    tooLarge = !failed && limit == kMaxImageFileBytes && bytes.size() == limit && std::fgetc(file) != EOF;
    std::fclose(file);
    return !failed;
}

}  // namespace

const ImageFormat* FindImageFormat(const char* path)
{
    if (!path)
        return nullptr;
    const std::size_t length = std::strlen(path);
    if (length < 3)
        return nullptr;
    char ending[4] = {};
    for (int i = 0; i < 3; ++i)
        ending[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[length - 3 + i])));
    for (const ImageFormat& format : kFormats)
        if (std::strcmp(ending, format.ending) == 0)
            return &format;
    return nullptr;
}

const ImageFormat* ImageFormatsBegin() { return kFormats.data(); }
const ImageFormat* ImageFormatsEnd() { return kFormats.data() + kFormats.size(); }

// A file that cannot be opened, or is no regular file (a directory, a device behind a
// link), leaves the image without a kind.
void ReadImageFile(Image& image, const char* path)
{
    const ImageFormat* format = FindImageFormat(path);
    std::error_code error;
    if (!format || !std::filesystem::is_regular_file(path, error))
        return;
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
    if (!ReadFileBytes(path, format->maxFileBytes, bytes, tooLarge))
        return;
    image.kind = format->kind;
    if (tooLarge) {
        image.width = 0;
        image.height = 0;
        image.reason = "file larger than 256 MiB: save a smaller picture";
        return;
    }
    format->decode(image, bytes.data(), bytes.size(), kMaxImageSide);
}

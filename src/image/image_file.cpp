// image_file.cpp: choosing the reader for a picture file by the end of its name.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "image/image_readers.h"
#include "image/jpeg_decoder.h"
#include "image/texture_table.h"

// Picks a picture reader from the last three letters of a file name and runs it on the file.
// Letters are compared in lower case and the character before them is not looked at, so "a.BMP"
// and "xbmp" both select BMP; a null or shorter name selects none. ReadImageFile sets the kind
// after a reader has succeeded, so a failed read leaves the kind the image came with.
ImageKind ImageKindForPath(const char* path)
{
    if (!path)
        return ImageKind::None;
    const std::size_t length = std::strlen(path);
    if (length < 3)
        return ImageKind::None;
    char ending[4] = {};
    for (int i = 0; i < 3; ++i)
        ending[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[length - 3 + i])));
    if (std::strcmp(ending, "bmp") == 0) return ImageKind::Bmp;
    if (std::strcmp(ending, "raw") == 0) return ImageKind::Raw;
    if (std::strcmp(ending, "tga") == 0) return ImageKind::Tga;
    if (std::strcmp(ending, "jpg") == 0) return ImageKind::Jpeg;
    return ImageKind::None;
}

// A file that cannot be opened, or is no regular file (a directory, a device behind a
// link), leaves the image without a kind.
void ReadImageFile(Image& image, const char* path)
{
    const ImageKind kind = ImageKindForPath(path);
    std::error_code error;
    // The kind is tested first because it is None for a null path, which must not reach the
    // filesystem call. The error_code overload reports failure as false instead of throwing.
    if (kind == ImageKind::None || !std::filesystem::is_regular_file(path, error))
        return;
    switch (kind) {
    case ImageKind::Bmp:
        if (auto dib = ReadBmpImage(path)) {
            image.width = dib->width;
            image.height = dib->height;
            image.dibImage = std::move(dib);
            image.formatDetail = 2;
            image.kind = ImageKind::Bmp;
        }
        break;
    case ImageKind::Raw:
        if (const std::int32_t count = ReadRawImage(image, path)) {
            int side = 0;
            // Finds the largest side whose square fits in count: 10 gives 3, as 9 fits and 16 does
            // not.
            while ((side + 1) * (side + 1) <= count)
                ++side;
            image.width = side;
            image.height = side;
            image.formatDetail = 3;
            image.kind = ImageKind::Raw;
        }
        break;
    case ImageKind::Tga:
        if (ReadTgaImage(image, path))
            image.kind = ImageKind::Tga;
        break;
    case ImageKind::Jpeg:
        if (ReadJpegImage(image, path))
            image.kind = ImageKind::Jpeg;
        break;
    case ImageKind::None:
        break;
    }
}

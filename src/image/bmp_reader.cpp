// bmp_reader.cpp: BMP files through the platform's loader.
#include <cstdio>

#include "app/platform.h"
#include "image/image_readers.h"

std::unique_ptr<DibImage> ReadBmpImage(const char* path)
{
    std::FILE* probe = std::fopen(path, "rb");
    if (!probe)
        return nullptr;
    std::fclose(probe);

    PlatformBitmap bitmap;
    if (!LoadBmpFile(path, bitmap) || bitmap.width < 0 || bitmap.height < 0)
        return nullptr;
    const std::size_t expected =
        static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 3;
    if (bitmap.rgb.size() != expected)
        return nullptr;
    auto dib = std::make_unique<DibImage>();
    dib->width = bitmap.width;
    dib->height = bitmap.height;
    dib->pixels.assign(bitmap.rgb.begin(), bitmap.rgb.end());
    return dib;
}

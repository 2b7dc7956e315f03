// image.cpp: releasing a decoded picture and the facts every user of it needs.
#include "image/image.h"

void ReleaseImage(Image& image)
{
    switch (image.kind) {
    case ImageKind::Bmp:
        image.dibImage.reset();
        break;
    case ImageKind::Raw:
    case ImageKind::Tga:
    case ImageKind::Jpeg:
        image.pixels.clear();
        image.pixels.shrink_to_fit();
        break;
    case ImageKind::None:
        break;
    }
}

int ImageChannels(const Image& image)
{
    switch (image.kind) {
    case ImageKind::Bmp: return 3;
    case ImageKind::Raw: return 4;
    case ImageKind::Tga: return image.formatDetail == 32 ? 4 : 3;
    case ImageKind::Jpeg: return 4;
    case ImageKind::None: break;
    }
    return 0;
}

const PixelBytes* ImagePixels(const Image& image)
{
    if (image.kind == ImageKind::None)
        return nullptr;
    if (image.kind == ImageKind::Bmp)
        return image.dibImage ? &image.dibImage->pixels : nullptr;
    return &image.pixels;
}

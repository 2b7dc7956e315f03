// image.cpp: releasing a decoded picture and the facts every user of it needs.
#include "image/image.h"

void ReleaseImage(Image& image)
{
    image.pixels.clear();
    image.pixels.shrink_to_fit();
}

int ImageChannels(const Image& image)
{
    return image.kind == ImageKind::None ? 0 : image.channels;
}

const PixelBytes* ImagePixels(const Image& image)
{
    return image.kind == ImageKind::None ? nullptr : &image.pixels;
}

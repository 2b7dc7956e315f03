// image_command.cpp: `norvex-tool image FILE [--ppm OUT]`, a picture as the game reads it.
//
// Prints one JSON line {"kind":K,"width":W,"height":H,"channels":C} where K is "bmp",
// "raw", "tga", "jpeg" or "png" for the reader the file's ending selects, or "none" when no
// reader took the file (unknown ending, file not readable); a "reason" follows when the
// reader gave no picture or a changed one, saying why. With --ppm the pixels are
// written as a binary PPM, alpha dropped, rows in the order they sit in memory (so BMP,
// raw and TGA pictures usually come out bottom row first). Exit status 0 when a picture
// of at least one pixel came out, 1 otherwise, 2 for bad arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "image/image.h"
#include "image/image_formats.h"

namespace {

const char* KindName(ImageKind kind)
{
    switch (kind) {
    case ImageKind::Bmp: return "bmp";
    case ImageKind::Raw: return "raw";
    case ImageKind::Tga: return "tga";
    case ImageKind::Jpeg: return "jpeg";
    case ImageKind::Png: return "png";
    case ImageKind::None: break;
    }
    return "none";
}

bool WritePpm(const std::string& path, const Image& image)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const int channels = ImageChannels(image);
    const PixelBytes& pixels = *ImagePixels(image);
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(y) * image.width * channels;
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<std::size_t>(x) * 3 + c] = in[x * channels + c];
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

int Run(const std::vector<std::string>& args)
{
    std::string input, ppm;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--ppm" && i + 1 < args.size())
            ppm = args[++i];
        else if (input.empty() && args[i] != "--ppm")
            input = args[i];
        else {
            std::fprintf(stderr, "usage: norvex-tool image FILE [--ppm OUT]\n");
            return 2;
        }
    }
    if (input.empty()) {
        std::fprintf(stderr, "usage: norvex-tool image FILE [--ppm OUT]\n");
        return 2;
    }

    Image image;
    ReadImageFile(image, input.c_str());
    const bool picture = image.kind != ImageKind::None && image.width > 0 && image.height > 0;
    std::printf("{\"kind\":\"%s\",\"width\":%d,\"height\":%d,\"channels\":%d", KindName(image.kind),
                picture ? image.width : 0, picture ? image.height : 0, ImageChannels(image));
    if (!image.reason.empty()) {
        std::printf(",\"reason\":\"");
        for (const char c : image.reason) {
            if (c == '"' || c == '\\')
                std::putchar('\\');
            std::putchar(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
        }
        std::printf("\"");
    }
    std::printf("}\n");
    if (picture && !ppm.empty() && !WritePpm(ppm, image)) {
        std::fprintf(stderr, "norvex-tool: cannot write %s\n", ppm.c_str());
        return 1;
    }
    ReleaseImage(image);
    return picture ? 0 : 1;
}

NorvexCommand imageCommand("image", "FILE [--ppm OUT]", Run);

}  // namespace

// reader_oracle.h: stb_image as the oracle of the image reader tests, and the scratch
// folders and whole-file reads they share. Included by one test file each.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/norvex-reader.XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// stb_image's picture, top row first, with `channels` bytes per pixel.
Bytes ThroughStb(const fs::path& path, int channels)
{
    int width = 0, height = 0, inFile = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &inFile, channels);
    if (!pixels)
        return {};
    Bytes out(pixels, pixels + static_cast<std::size_t>(width) * height * channels);
    stbi_image_free(pixels);
    return out;
}


// Rows of `channels`-byte pixels in the opposite order.
Bytes TurnOver(const Bytes& pixels, int width, int height, int channels)
{
    Bytes out;
    const std::size_t row = static_cast<std::size_t>(width) * channels;
    for (int y = height - 1; y >= 0; --y)
        out.insert(out.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                   pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    return out;
}

}  // namespace

// bmp_file.cpp: BMP pictures through SDL's loader, handed over as packed RGB rows.
#include "app/platform.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// SDL hands every BMP over top row first. The game wants the rows in the order the file
// stores them, so we need to know whether the file was bottom-up (positive height, and
// always for the old 12-byte header) or top-down (negative height).
bool FileIsBottomUp(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return true;
    unsigned char header[26] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got < 26)
        return true;
    const std::uint32_t infoSize = header[14] | header[15] << 8 | header[16] << 16 |
                                   static_cast<std::uint32_t>(header[17]) << 24;
    if (infoSize == 12)
        return true;
    const std::int32_t height = static_cast<std::int32_t>(
        header[22] | header[23] << 8 | header[24] << 16 | static_cast<std::uint32_t>(header[25]) << 24);
    return height >= 0;
}

}  // namespace

bool LoadBmpFile(const char* path, PlatformBitmap& out)
{
    out = PlatformBitmap{};
    if (!path)
        return false;
    SDL_Surface* loaded = SDL_LoadBMP(path);
    if (!loaded)
        return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb)
        return false;

    const bool bottomUp = FileIsBottomUp(path);
    const int width = rgb->w;
    const int height = rgb->h;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    out.rgb.resize(rowBytes * static_cast<std::size_t>(height));
    SDL_LockSurface(rgb);
    const auto* pixels = static_cast<const std::uint8_t*>(rgb->pixels);
    for (int row = 0; row < height; ++row) {
        const int source = bottomUp ? height - 1 - row : row;
        std::memcpy(out.rgb.data() + rowBytes * static_cast<std::size_t>(row),
                    pixels + static_cast<std::size_t>(rgb->pitch) * static_cast<std::size_t>(source), rowBytes);
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    out.width = width;
    out.height = height;
    return true;
}

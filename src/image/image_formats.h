// image_formats.h: the picture formats the game reads, one table row each.
//
// Adding a format takes a reader file (a decoder of the ImageDecoder shape), one row in
// image_formats.cpp, its tests and its fuzz target; nothing else names the formats.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

// Largest width or height any reader accepts; a larger declared size gives a 0 x 0
// picture without allocating, so no file can make loading exhaust memory.
constexpr std::int32_t kMaxImageSide = 16384;

// Largest file any reader is handed whole; a larger one gives a 0 x 0 picture.
constexpr std::size_t kMaxImageFileBytes = std::size_t{256} << 20;

// Fills width, height, channels, pixels and formatDetail from a whole file in memory, or
// leaves a 0 x 0 picture with `reason` set. Sides above `maxSide` are refused before any
// allocation. Never reads outside data[0, size).
using ImageDecoder = void (*)(Image& image, const std::uint8_t* data, std::size_t size, std::int32_t maxSide);

// Which row of the picture a reader puts first in memory. Texture loading puts the first
// row at the texture's t = 0 edge, where modelling tools expect the bottom row; the game's
// own JPEG pictures (font, backgrounds) are mapped for their top row there.
enum class FirstRow : std::uint8_t { Bottom, Top };

struct ImageFormat {
    const char* ending;  // the file name's last three letters, lower case
    ImageKind kind;
    FirstRow firstRow;
    std::size_t maxFileBytes;  // how much of the file the decoder is given at most
    ImageDecoder decode;
};

// The format the last three letters of `path` select (compared without regard to case;
// the character before them is not examined), or none.
const ImageFormat* FindImageFormat(const char* path);

// Every row, for tools and tests that go over all formats.
const ImageFormat* ImageFormatsBegin();
const ImageFormat* ImageFormatsEnd();

// Fills `image` from the file at `path` with the reader its name selects. Leaves it
// without a kind when no reader takes the name or the file cannot be read; otherwise
// sets the kind and whatever the reader made of the bytes.
void ReadImageFile(Image& image, const char* path);

// image.h: the decoded picture every reader hands to texture loading.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Which reader filled an Image. None: no reader did (unknown ending, unreadable file).
enum class ImageKind : std::int32_t { Bmp = 0, Raw = 1, Tga = 2, Jpeg = 3, Png = 4, None = -1 };

// Hands out memory like std::allocator but leaves elements made without a value unset,
// so growing a vector does not clear it first. Each reader writes every byte it hands
// out, and clearing a whole picture beforehand was a visible share of decoding it.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Pixel bytes; resize() leaves the new bytes unset, assign() and the like set them.
using PixelBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// One decoded picture, the same layout whatever the reader: `channels` bytes per pixel
// (3: red, green, blue; 4: red, green, blue, alpha), rows packed without gaps. Which row
// of the picture comes first in memory is the format's (see image_formats.h). Lives only
// within one texture load.
struct Image {
    ImageKind kind = ImageKind::None;
    std::uint32_t formatDetail = 0;  // for information: the TGA depth, 2 for BMP, 3 for raw
    std::int32_t width = 256;
    std::int32_t height = 256;
    std::int32_t channels = 0;
    PixelBytes pixels;
    // Why the reader gave no picture (0 x 0), or gave one that differs from what the
    // file's author sees, as one line a modder can act on: what is wrong and how to
    // re-save the file ("arithmetic-coded JPEG: re-save as baseline or progressive").
    // Empty when the picture came out as drawn. Texture loading prints it; `norvex-tool
    // check` reports it, as a problem when there is no picture, else as a warning.
    std::string reason;
};

// Frees the pixels; an image no reader filled owns nothing.
void ReleaseImage(Image& image);

// Bytes per pixel of what the image holds (3 or 4), 0 without a kind.
int ImageChannels(const Image& image);

// The pixel bytes the upload uses, none without a kind.
const PixelBytes* ImagePixels(const Image& image);

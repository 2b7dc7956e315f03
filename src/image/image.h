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
enum class ImageKind : std::int32_t { Bmp = 0, Raw = 1, Tga = 2, Jpeg = 3, None = -1 };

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

// What the BMP reader returns: 3-byte RGB pixels, rows in the file's order, no padding.
struct DibImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelBytes pixels;  // width * height * 3 bytes
};

// One decoded picture. Lives only within one texture load.
//   Bmp:  3 bytes per pixel in dibImage, the file's first (bottom) row first.
//   Raw:  4 bytes per pixel (RGB, 255), the file's last row first.
//   Tga:  3 or 4 bytes per pixel (formatDetail 24 or 32), the file's rows in order.
//   Jpeg: 4 bytes per pixel (RGB, 255), the picture's top row first.
struct Image {
    ImageKind kind = ImageKind::None;
    std::uint32_t formatDetail = 0;
    std::int32_t width = 256;
    std::int32_t height = 256;
    std::unique_ptr<DibImage> dibImage;
    PixelBytes pixels;
    // Why the reader gave no picture, or a changed one, and what to re-save the file as;
    // one line for `norvex-tool check`. Empty when the file read as it is.
    std::string reason;
};

// Frees what the image owns by its kind; an image no reader filled owns nothing.
void ReleaseImage(Image& image);

// Bytes per pixel of what the image holds (3 or 4), 0 without a kind.
int ImageChannels(const Image& image);

// The pixel bytes the upload uses: the DibImage's for Bmp, `pixels` otherwise.
const PixelBytes* ImagePixels(const Image& image);

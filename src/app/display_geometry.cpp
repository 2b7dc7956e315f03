// display_geometry.cpp: the letterbox and the window's default size.
#include "app/display_geometry.h"

#include <algorithm>

PixelRect LetterboxRect(int width, int height)
{
    if (width <= 0 || height <= 0)
        return PixelRect{};
    PixelRect rect;
    // 64-bit products: a drawable of 40000 x 30000 must not overflow.
    if (static_cast<long long>(width) * 3 >= static_cast<long long>(height) * 4) {
        rect.height = height;  // bars left and right
        rect.width = static_cast<int>((static_cast<long long>(height) * 4 + 1) / 3);
    } else {
        rect.width = width;  // bars above and below
        rect.height = static_cast<int>((static_cast<long long>(width) * 3 + 2) / 4);
    }
    rect.width = std::min(std::max(rect.width, 1), width);
    rect.height = std::min(std::max(rect.height, 1), height);
    rect.x = (width - rect.width) / 2;
    rect.y = (height - rect.height) / 2;
    return rect;
}

int WindowScaleFor(int usableWidth, int usableHeight)
{
    const int fits = std::min(usableWidth / 640, usableHeight / 480);
    return std::max(1, std::min(2, fits));
}

// picture_diff.h: how far apart two RGB pictures of the same size are.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

struct PictureDiff {
    double meanLevels = 0;      // mean absolute difference over every channel of every pixel
    double farShare = 0;        // share of pixels with a channel more than 8 levels off
    int largest = 0;            // the largest difference of any channel
};

inline PictureDiff ComparePictures(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    PictureDiff diff;
    if (a.size() != b.size() || a.empty()) {
        diff.meanLevels = 255;
        diff.farShare = 1;
        diff.largest = 255;
        return diff;
    }
    std::uint64_t total = 0;
    std::size_t far = 0;
    for (std::size_t pixel = 0; pixel + 2 < a.size(); pixel += 3) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(a[pixel + c]) - int(b[pixel + c]));
            total += static_cast<std::uint64_t>(d);
            worst = std::max(worst, d);
        }
        far += worst > 8 ? 1 : 0;
        diff.largest = std::max(diff.largest, worst);
    }
    diff.meanLevels = double(total) / double(a.size());
    diff.farShare = double(far) / double(a.size() / 3);
    return diff;
}

// The renderers agree when the mean difference is at most 2 levels a channel and 99.9%
// of the pixels are within 8 levels.
inline bool CloseEnough(const PictureDiff& diff)
{
    return diff.meanLevels <= 2.0 && diff.farShare <= 0.001;
}

// How many pixels differ from the first one: a picture that shows nothing proves nothing.
inline std::size_t PixelsUnlikeCorner(const std::vector<std::uint8_t>& rgb)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        count += (rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2]) ? 1 : 0;
    return count;
}

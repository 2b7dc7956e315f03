// display_geometry.h: where the 4:3 picture goes in a window, and how big a window to open.
#pragma once

// A rectangle in GL window coordinates: x and y from the bottom-left corner, in pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 4:3 rectangle centred in a width x height drawable; the rest is the black
// bars. Empty for an empty drawable.
PixelRect LetterboxRect(int width, int height);

// The multiple of 640x480 a new window gets on a desktop whose usable area is this big:
// 2 where 1280x960 fits, else the largest multiple that fits, and 1 at the least.
int WindowScaleFor(int usableWidth, int usableHeight);

// overlay_quad.h: a flat quad, textured or plain, in the overlay plane.
#pragma once

#include <array>
#include <cstdint>

struct OverlayQuad {
    std::int32_t texture = 0;
    float alpha = 0.0f;
    bool blend = false;
    float red = 1.0f, green = 0.0f, blue = 0.0f;
    bool plain = true;

    // Corners in plane units; the image's first row lies along y1.
    void Draw(float x0, float y0, float x1, float y1);
};

// The four quarters of the menu's background picture, "vii1.jpg" to "vii4.jpg".
extern std::array<OverlayQuad, 4> BackgroundQuads;

// gl_window.h: the headless platform's real GL context, and reading its pixels back.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/headless/headless.h"
#include "app/platform.h"

// Opens the shared offscreen window (or keeps the open one) and puts the context back in
// the game's fixed state, undoing what earlier tests switched; false when no GL context
// could be had.
inline bool OpenTestWindow()
{
    CreateGameWindow("norvex", HeadlessWidth, HeadlessHeight);
    if (!HeadlessWindowOpen())
        return false;
    for (GLenum cap : {GL_BLEND, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_LIGHTING, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
        glDisable(cap);
    return true;
}

// The colour buffer as RGBA bytes, bottom row first, so that at(x, y) takes GL window
// coordinates.
struct Pixels {
    std::vector<std::uint8_t> rgba;
    std::array<int, 4> at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * HeadlessWidth + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

inline Pixels ReadPixels()
{
    glFinish();
    Pixels p;
    p.rgba.resize(HeadlessWidth * HeadlessHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, HeadlessWidth, HeadlessHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

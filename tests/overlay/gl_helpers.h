// gl_helpers.h: synthetic textures and plane-to-pixel mapping for overlay pixel tests.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <vector>

#include "image/texture_table.h"

// A nearest-filtered RGBA texture from rows given first row first, stored at `index` in
// TextureTable.
inline void MakeTableTexture(int index, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    TextureTable.glNames[static_cast<std::size_t>(index)] = name;
}

inline void MakeSolidTexture(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    MakeTableTexture(index, 1, 1, {r, g, b, 255});
}

// Window x, y of a point of the overlay plane under the game's projection.
struct WindowPoint {
    double x, y;
};
inline WindowPoint PlaneToWindow(float x, float y)
{
    GLdouble model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1.2, 1};
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    WindowPoint p{};
    GLdouble z = 0;
    gluProject(x, y, 0.0, model, projection, viewport, &p.x, &p.y, &z);
    return p;
}

// A rectangle of the plane in window coordinates.
struct WindowRect {
    double x0, y0, x1, y1;
    // True when pixel (px, py)'s centre lies inside by at least `margin` pixels.
    bool Inside(int px, int py, double margin) const
    {
        const double cx = px + 0.5, cy = py + 0.5;
        return cx > x0 + margin && cx < x1 - margin && cy > y0 + margin && cy < y1 - margin;
    }
};
inline WindowRect PlaneRect(float x0, float y0, float x1, float y1)
{
    const WindowPoint a = PlaneToWindow(x0, y0);
    const WindowPoint b = PlaneToWindow(x1, y1);
    return {a.x, a.y, b.x, b.y};
}

// What a game leaves behind: an environment-mapped model switches sphere-map texture
// coordinate generation on and nothing switches it off.
inline void LeaveSphereMapOn()
{
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glNormal3f(0.3f, 0.5f, 0.8f);
}

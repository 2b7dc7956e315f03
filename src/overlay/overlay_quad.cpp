// overlay_quad.cpp: drawing a flat quad, textured or plain, in the overlay plane.
#include "overlay/overlay_quad.h"

#include <GL/gl.h>

#include "overlay/text_printer.h"

std::array<OverlayQuad, 4> BackgroundQuads;

void OverlayQuad::Draw(float x0, float y0, float x1, float y1)
{
    if (blend) {
        if (!glIsEnabled(GL_BLEND))
            glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    glColor4f(red, green, blue, alpha);
    if (glIsEnabled(GL_LIGHTING))
        glDisable(GL_LIGHTING);
    if (glIsEnabled(GL_DEPTH_TEST))
        glDisable(GL_DEPTH_TEST);

    if (plain) {
        if (glIsEnabled(GL_TEXTURE_2D))
            glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glVertex2f(x0, y0);
        glVertex2f(x1, y0);
        glVertex2f(x1, y1);
        glVertex2f(x0, y1);
        glEnd();
    } else {
        if (!glIsEnabled(GL_TEXTURE_2D))
            glEnable(GL_TEXTURE_2D);
        UseOwnTexCoords();
        BindTableTexture(texture);
        // The image's first row (v = 0) runs along y1, the upper edge.
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(x0, y0);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(x1, y0);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(x1, y1);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(x0, y1);
        glEnd();
    }

    if (blend)
        glDisable(GL_BLEND);
}

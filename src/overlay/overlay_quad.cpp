// overlay_quad.cpp: drawing a flat quad, textured or plain, in the overlay plane.
#include "overlay/overlay_quad.h"

#include "overlay/text_printer.h"
#include "render/render.h"

std::array<OverlayQuad, 4> BackgroundQuads;

// Sets the state first, then draws at z = 0 under the current modelview matrix, so the overlay
// plane must already be set, as BeginOverlay does. Lighting and depth test stay off afterwards.
void OverlayQuad::Draw(float x0, float y0, float x1, float y1)
{
    if (blend) {
        if (!render::IsEnabled(render::Cap::Blend))
            render::Enable(render::Cap::Blend);
        render::BlendAdditive();
    }
    render::Color(red, green, blue, alpha);
    if (render::IsEnabled(render::Cap::Lighting))
        render::Disable(render::Cap::Lighting);
    if (render::IsEnabled(render::Cap::DepthTest))
        render::Disable(render::Cap::DepthTest);

    // Runs counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1. The texture coordinates below
    // must follow the same corner order.
    const float corners[12] = {x0, y0, 0.0f, x1, y0, 0.0f, x1, y1, 0.0f, x0, y1, 0.0f};
    if (plain) {
        if (render::IsEnabled(render::Cap::Texture2D))
            render::Disable(render::Cap::Texture2D);
        render::DrawQuad(corners, nullptr);
    } else {
        if (!render::IsEnabled(render::Cap::Texture2D))
            render::Enable(render::Cap::Texture2D);
        UseOwnTexCoords();
        BindTableTexture(texture);
        // The image's first row (v = 0) runs along y1, the upper edge.
        const float texCoords[8] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        render::DrawQuad(corners, texCoords);
    }

    // Additive blending must not carry over into what is drawn next; the other switches stay as
    // set here.
    if (blend)
        render::Disable(render::Cap::Blend);
}

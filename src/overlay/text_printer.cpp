// text_printer.cpp: the bitmap font's glyph cells and the additive text drawer.
#include "overlay/text_printer.h"

#include "image/texture_table.h"
#include "render/render.h"

TextPrinter Printer;

namespace {

constexpr float kOverlayDistance = 1.2f;
constexpr float kGlyphUnit = 0.02f;     // glyph width per unit of size
constexpr float kCellWidth = 0.125f;    // eight cells across the image
constexpr float kFirstColumnU = 0.02f;

// The font's six rows of cells, top edge and bottom edge in v. The first row starts
// slightly above the image so the glyphs' upper edges are not cut by filtering.
constexpr float kRowTop[6] = {-0.01f, 0.115f, 0.24f, 0.365f, 0.49f, 0.615f};
constexpr float kRowBottom[6] = {0.115f, 0.24f, 0.365f, 0.49f, 0.615f, 0.74f};

void SetCell(int column, int row, GlyphCell& cell)
{
    cell.u0 = kFirstColumnU + kCellWidth * static_cast<float>(column);
    cell.u1 = cell.u0 + kCellWidth;
    cell.vTop = kRowTop[row];
    cell.vBottom = kRowBottom[row];
}

}  // namespace

bool FindGlyphCell(char c, GlyphCell& cell)
{
    if (c >= 'a' && c <= 'h') {
        SetCell(c - 'a', 0, cell);
    } else if (c >= 'i' && c <= 'p') {
        SetCell(c - 'i', 1, cell);
    } else if (c >= 'q' && c <= 'x') {
        SetCell(c - 'q', 2, cell);
    } else if (c == 'y' || c == 'z') {
        SetCell(c - 'y', 3, cell);
    } else if (c >= '1' && c <= '8') {
        SetCell(c - '1', 4, cell);
    } else if (c == '9') {
        SetCell(0, 5, cell);
    } else if (c == '0') {
        SetCell(1, 5, cell);
    } else {
        return false;
    }
    return true;
}

void BeginOverlay()
{
    render::LoadIdentity();
    render::Translate(0.0f, 0.0f, -kOverlayDistance);
    // Model drawing leaves sphere-map coordinate generation on after an environment-mapped
    // object; flat overlays take their texture coordinates from their corners.
    render::Disable(render::Cap::SphereMap);
}

void BindTableTexture(std::int32_t index)
{
    std::uint32_t name = 0;
    if (index >= 0 && index < kTextureSlots)
        name = TextureTable.glNames[static_cast<std::size_t>(index)];
    render::BindTexture(name);
}

void UseOwnTexCoords()
{
    if (render::IsEnabled(render::Cap::SphereMap))
        render::Disable(render::Cap::SphereMap);
}

void TextPrinter::SetColour(float r, float g, float b, float a)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

void TextPrinter::LoadFont(const char* fileName)
{
    fontTexture = LoadTexture(fileName, render::kLinearFilter);
}

void TextPrinter::Print(float x, float y, const char* text, float size, float spacing)
{
    BeginOverlay();

    // Additive: overlapping glyphs of a tightly spaced word add up instead of covering.
    render::Enable(render::Cap::Blend);
    render::BlendAdditive();
    render::Enable(render::Cap::Texture2D);
    render::Disable(render::Cap::DepthTest);
    render::Disable(render::Cap::Lighting);
    // After a game the head's environment map has left coordinate generation on; the
    // glyphs would show scraps of the font instead of their cells.
    UseOwnTexCoords();

    BindTableTexture(fontTexture);
    render::Color(colour[0], colour[1], colour[2], colour[3]);

    if (text == nullptr)
        return;
    const float w = size * kGlyphUnit;
    for (int i = 0; text[i] != '\0'; ++i) {
        GlyphCell cell;
        if (!FindGlyphCell(text[i], cell))
            continue;
        const float x0 = x + static_cast<float>(i) * spacing * w;
        const float corners[12] = {x0, y, 0.0f, x0 + w, y, 0.0f, x0 + w, y + w, 0.0f, x0, y + w, 0.0f};
        const float texCoords[8] = {cell.u0, cell.vBottom, cell.u1, cell.vBottom,
                                    cell.u1, cell.vTop,    cell.u0, cell.vTop};
        render::DrawQuad(corners, texCoords);
    }
}

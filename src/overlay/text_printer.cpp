// text_printer.cpp: the bitmap font's glyph cells and the additive text drawer.
#include "overlay/text_printer.h"

#include <GL/gl.h>

#include "image/texture_table.h"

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
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -kOverlayDistance);
    // Model drawing leaves sphere-map coordinate generation on after an environment-mapped
    // object; flat overlays take their texture coordinates from their corners.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void BindTableTexture(std::int32_t index)
{
    GLuint name = 0;
    if (index >= 0 && index < kTextureSlots)
        name = TextureTable.glNames[static_cast<std::size_t>(index)];
    glBindTexture(GL_TEXTURE_2D, name);
}

void UseOwnTexCoords()
{
    if (glIsEnabled(GL_TEXTURE_GEN_S))
        glDisable(GL_TEXTURE_GEN_S);
    if (glIsEnabled(GL_TEXTURE_GEN_T))
        glDisable(GL_TEXTURE_GEN_T);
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
    fontTexture = LoadTexture(fileName, GL_LINEAR);
}

void TextPrinter::Print(float x, float y, const char* text, float size, float spacing)
{
    BeginOverlay();

    // Additive: overlapping glyphs of a tightly spaced word add up instead of covering.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // After a game the head's environment map has left coordinate generation on; the
    // glyphs would show scraps of the font instead of their cells.
    UseOwnTexCoords();

    BindTableTexture(fontTexture);
    glColor4f(colour[0], colour[1], colour[2], colour[3]);

    if (text == nullptr)
        return;
    const float w = size * kGlyphUnit;
    for (int i = 0; text[i] != '\0'; ++i) {
        GlyphCell cell;
        if (!FindGlyphCell(text[i], cell))
            continue;
        const float x0 = x + static_cast<float>(i) * spacing * w;
        glBegin(GL_QUADS);
        glTexCoord2f(cell.u0, cell.vBottom);
        glVertex3f(x0, y, 0.0f);
        glTexCoord2f(cell.u1, cell.vBottom);
        glVertex3f(x0 + w, y, 0.0f);
        glTexCoord2f(cell.u1, cell.vTop);
        glVertex3f(x0 + w, y + w, 0.0f);
        glTexCoord2f(cell.u0, cell.vTop);
        glVertex3f(x0, y + w, 0.0f);
        glEnd();
    }
}

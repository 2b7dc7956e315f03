// text_printer.h: bitmap-font text in the overlay plane 1.2 units in front of the eye.
#pragma once

#include <cstdint>

// Where a character's glyph sits in the font image (texture coordinates; v grows
// downwards from the image's first row, so vTop < vBottom).
struct GlyphCell {
    float u0, u1;
    float vTop, vBottom;
};

// The cell of `c`; false for characters the font has no glyph for (the space, capitals,
// punctuation, anything outside a-z and 0-9), which Print skips like a space.
bool FindGlyphCell(char c, GlyphCell& cell);

struct TextPrinter {
    std::int32_t fontTexture = 0;                // index into TextureTable
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // r, g, b, a of the next text

    void SetColour(float r, float g, float b, float a);
    void LoadFont(const char* fileName);
    // (x, y): lower left corner of the first glyph in plane units; glyphs are size * 0.02
    // wide and advance by spacing * that width. Leaves additive blending and texturing
    // on, depth test, lighting and texture coordinate generation off, and the modelview
    // matrix at the overlay plane.
    void Print(float x, float y, const char* text, float size, float spacing);
};
extern TextPrinter Printer;

// Modelview = identity, then a translation of (0, 0, -1.2); texture coordinate generation
// off, since overlays carry their own texture coordinates.
void BeginOverlay();

// Binds the texture at `index` in TextureTable; an index outside the table binds none.
void BindTableTexture(std::int32_t index);

// Switches off texture coordinate generation, which environment-mapped models switch on
// and leave on, so that the overlay's own texture coordinates are used.
void UseOwnTexCoords();

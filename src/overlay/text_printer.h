// text_printer.h: bitmap-font text in the overlay plane 1.2 units in front of the eye.
#pragma once

#include <cstdint>

struct TextPrinter {
    std::int32_t fontTexture = 0;                // index into TextureTable
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // r, g, b, a of the next text

    void SetColour(float r, float g, float b, float a);
    void LoadFont(const char* fileName);
    // (x, y): lower left corner of the first glyph in plane units; glyphs are size * 0.02
    // wide and advance by spacing * that width.
    void Print(float x, float y, const char* text, float size, float spacing);
};
extern TextPrinter Printer;

// Modelview = identity, then a translation of (0, 0, -1.2).
void BeginOverlay();

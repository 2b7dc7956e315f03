// overlay_stub.cpp: placeholder so the game links before the overlay code lands. DELETE when implementing.
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"

TextPrinter Printer;
std::array<OverlayQuad, 4> BackgroundQuads;
void TextPrinter::SetColour(float r, float g, float b, float a) { colour[0] = r; colour[1] = g; colour[2] = b; colour[3] = a; }
void TextPrinter::LoadFont(const char*) {}
void TextPrinter::Print(float, float, const char*, float, float) {}
void BeginOverlay() {}
void OverlayQuad::Draw(float, float, float, float) {}

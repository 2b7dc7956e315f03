// lettering.h: the pictures drawn with type: the text printer's font and the title.
#pragma once

#include <string>

#include "raster.h"

// Where a character's cell lies in the 256 x 256 font picture, in pixels: the left and
// top edges of the square the text printer maps onto a glyph. False for characters the
// printer has no cell for.
struct FontCell {
    float left, top, size;
};
bool FontCellOf(char c, FontCell& cell);

// 256 x 256, white glyphs on black, a to z and 0 to 9 each centred in its cell.
Raster MakeFontPicture(const std::string& fontFile);

// 512 x 512, the whole title picture; the menu shows its quarters vii1..vii4.
Raster MakeTitlePicture(const std::string& fontFile);

// png_file.h: pictures saved as PNG files through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit RGB picture, given top row first (width * height * 3 bytes), to a new
// file at `path`. False, with a message and no file left behind, on any failure.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                  std::string& error);

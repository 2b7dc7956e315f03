// replay_png.h: a minimal PNG writer for replay screenshots (8-bit RGB, no compression).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file of an RGB picture given top row first (width * height * 3 bytes).
// Empty when the sizes do not match.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// Writes EncodePng's result; false when the picture or the file is bad.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

// texture_stub.cpp: placeholder so the game links before the image code lands. DELETE when implementing.
#include "image/texture_table.h"

TextureTableState TextureTable;
TextureNameRegistryState TextureNameRegistry;
std::int32_t LoadTexture(const char*, int) { return TextureTable.count++; }
std::int32_t RegisterTextureName(const char*) { return 0; }
void LoadRegisteredTextures() {}
void ReadImageFile(Image&, const char*) {}
void ResetTextureState() { TextureTable = {}; TextureNameRegistry = {}; }

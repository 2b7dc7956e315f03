// texture_table.h: texture indices, the texture table and the registry of texture names.
//
// A texture index is the position of a texture in TextureTable.glNames; every user binds
// the table entry itself. Names registered by the model reader are turned into textures
// in one sweep (LoadRegisteredTextures), so that a registry index is also the texture
// index of that name when nothing was loaded before the sweep.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Image;

constexpr int kTextureSlots = 2024;
constexpr int kTextureNameBytes = 255;  // 254 characters and the terminator

// What became of a texture file on its way into an Image.
enum class TextureRead { Loaded, Refused, TooLong, NoReader, Unreadable };

// Where LoadTexture may find `fileName` already read: true, with the image and what
// reading it gave, when it was there. Set only while loading prefetches pictures.
using TextureImageSource = bool (*)(const char* fileName, Image& image, TextureRead& outcome);

struct TextureTableState {
    std::array<std::uint32_t, kTextureSlots> glNames{};
    std::int32_t count = 0;
    TextureImageSource imageSource = nullptr;
};
extern TextureTableState TextureTable;

struct TextureNameRegistryState {
    std::array<std::array<char, kTextureNameBytes>, kTextureSlots> names{};
    std::int32_t count = 0;
};
extern TextureNameRegistryState TextureNameRegistry;

// Loads "Data/Textures/<fileName>" into a new texture with `filter` for both minifying
// and magnifying; returns the index the texture got, whatever became of the file.
std::int32_t LoadTexture(const char* fileName, int filter);

// The registry index of `name`, registering it first if it is new (case-sensitive).
std::int32_t RegisterTextureName(const char* name);

// LoadTexture(name, GL_LINEAR) for every registered name, in registry order.
void LoadRegisteredTextures();

// Reads "Data/Textures/<fileName>" into `image` as LoadTexture would, but reports nothing
// and touches no shared state, so it may run on any thread. Names that leave the texture
// directory are refused, and so are names too long for the path. A name that names no
// file as written is looked up without regard to case inside the texture directory;
// `foundAs`, when given, then receives the name the file was found under.
TextureRead ReadTextureFile(const char* fileName, Image& image, std::string* foundAs = nullptr);

// Back to the state at program start (tests only; GL names are not deleted).
void ResetTextureState();

// texture_table.cpp: loading textures, the texture table and the texture name registry.
#include "image/texture_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/platform.h"

#include "image/image.h"
#include "image/image_formats.h"
#include "render/render.h"

TextureTableState TextureTable;
TextureNameRegistryState TextureNameRegistry;

namespace {

constexpr char kTextureDirectory[] = "Data/Textures/";
constexpr std::size_t kPathBytes = 256;

// Texture names come from data files, which must not make the game read files outside
// the texture directory: no absolute names, no ".." that climbs above it.
bool StaysInTextureDirectory(const char* name)
{
    if (name[0] == '/' || name[0] == '\\' || (name[0] != '\0' && name[1] == ':'))
        return false;
    int depth = 0;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            const std::size_t length = static_cast<std::size_t>(p - part);
            if (length == 2 && part[0] == '.' && part[1] == '.') {
                if (--depth < 0)
                    return false;
            } else if (length > 0 && !(length == 1 && part[0] == '.')) {
                ++depth;
            }
            if (*p == '\0')
                break;
            part = p + 1;
        }
    }
    return true;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// `name` (relative to the texture directory) looked up part by part without regard to
// case: models made on Windows name "WALL.JPG" for a file saved as wall.jpg. Where several
// entries match, the first in byte order wins, so the choice does not depend on the
// listing's order. Empty when some part has no match. The name was already checked to
// stay in the directory, and "." and ".." parts are taken as they are.
std::string FindIgnoringCase(const char* name)
{
    std::string found = kTextureDirectory;
    found.pop_back();
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p != '/' && *p != '\\' && *p != '\0')
            continue;
        const std::string wanted(part, p);
        if (wanted.empty() || wanted == "." || wanted == "..") {
            found += "/" + wanted;
        } else {
            std::vector<std::string> entries = ListDirectory(found);
            std::sort(entries.begin(), entries.end());
            const auto match = std::find_if(entries.begin(), entries.end(),
                                            [&](const std::string& e) { return SameIgnoringCase(e, wanted); });
            if (match == entries.end())
                return {};
            found += "/" + *match;
        }
        if (*p == '\0')
            return found;
        part = p + 1;
    }
}

// Reading may happen off the main thread during loading, so it reports nothing itself;
// the outcome is printed here, when the texture is created.
void Report(TextureRead outcome, const char* fileName, const Image& image)
{
    switch (outcome) {
    case TextureRead::Loaded:
        if (!image.reason.empty())
            LogLine("norvex: %s%s: %s", kTextureDirectory, fileName, image.reason.c_str());
        break;
    case TextureRead::Refused:
        LogLine("norvex: texture name refused (outside %s): %s", kTextureDirectory, fileName);
        break;
    case TextureRead::TooLong:
        LogLine("norvex: texture name too long: %.60s...", fileName);
        break;
    case TextureRead::NoReader:
        LogLine("norvex: no reader for texture file %s%s", kTextureDirectory, fileName);
        break;
    case TextureRead::Unreadable:
        LogLine("norvex: cannot read texture file %s%s", kTextureDirectory, fileName);
        break;
    }
}

render::PixelFormat UploadFormat(const Image& image)
{
    return ImageChannels(image) == 4 ? render::PixelFormat::Rgba : render::PixelFormat::Rgb;
}

void Upload(const Image& image)
{
    const PixelBytes* pixels = ImagePixels(image);
    if (!pixels)
        return;
    render::UploadTexture(image.width, image.height, UploadFormat(image), pixels->empty() ? nullptr : pixels->data());
}

bool TableFull(const char* fileName)
{
    if (TextureTable.count < kTextureSlots)
        return false;
    LogLine("norvex: texture table full (%d), %s not loaded", kTextureSlots, fileName);
    return true;
}

// The next table entry, holding `image` (an empty texture when the file gave nothing).
std::int32_t CreateTexture(Image& image, int filter)
{
    const std::int32_t index = TextureTable.count;
    TextureTable.glNames[static_cast<std::size_t>(index)] = render::CreateTexture();
    ++TextureTable.count;
    Upload(image);
    render::TextureFilter(filter);
    ReleaseImage(image);
    return index;
}

}  // namespace

TextureRead ReadTextureFile(const char* fileName, Image& image, std::string* foundAs)
{
    if (!fileName)
        fileName = "";
    if (!StaysInTextureDirectory(fileName))
        return TextureRead::Refused;
    // A cut-off path could name another file.
    char path[kPathBytes];
    const int written = std::snprintf(path, kPathBytes, "%s%s", kTextureDirectory, fileName);
    if (written < 0 || static_cast<std::size_t>(written) >= kPathBytes)
        return TextureRead::TooLong;
    ReadImageFile(image, path);
    if (image.kind == ImageKind::None && FindImageFormat(path)) {
        const std::string other = FindIgnoringCase(fileName);
        if (!other.empty() && other != path) {
            ReadImageFile(image, other.c_str());
            if (image.kind != ImageKind::None && foundAs)
                *foundAs = other.substr(sizeof kTextureDirectory - 1);
        }
    }
    if (image.kind != ImageKind::None)
        return TextureRead::Loaded;
    return FindImageFormat(path) ? TextureRead::Unreadable : TextureRead::NoReader;
}

std::int32_t LoadTexture(const char* fileName, int filter)
{
    if (!fileName)
        fileName = "";
    if (TableFull(fileName))
        return 0;
    Image image;
    TextureRead outcome = TextureRead::Unreadable;
    const TextureImageSource source = TextureTable.imageSource;
    if (!source || !source(fileName, image, outcome))
        outcome = ReadTextureFile(fileName, image);
    Report(outcome, fileName, image);
    return CreateTexture(image, filter);
}

std::int32_t RegisterTextureName(const char* name)
{
    if (!name)
        name = "";
    const std::size_t length = std::strlen(name);
    if (length >= static_cast<std::size_t>(kTextureNameBytes)) {
        LogLine("norvex: texture name longer than %d characters: %.60s...", kTextureNameBytes - 1, name);
        return 0;
    }
    auto& registry = TextureNameRegistry;
    for (std::int32_t i = 0; i < registry.count; ++i) {
        if (std::strcmp(registry.names[static_cast<std::size_t>(i)].data(), name) == 0)
            return i;
    }
    if (registry.count >= kTextureSlots) {
        LogLine("norvex: texture name registry full (%d), %s not registered", kTextureSlots, name);
        return 0;
    }
    std::memcpy(registry.names[static_cast<std::size_t>(registry.count)].data(), name, length + 1);
    return registry.count++;
}

void LoadRegisteredTextures()
{
    // Loading reads the pictures ahead on a thread of its own (see the image source), so
    // the sweep itself is only uploads; without that it reads each file in turn.
    for (std::int32_t i = 0; i < TextureNameRegistry.count; ++i)
        LoadTexture(TextureNameRegistry.names[static_cast<std::size_t>(i)].data(), render::kLinearFilter);
}

void ResetTextureState()
{
    TextureTable = {};
    TextureNameRegistry = {};
}

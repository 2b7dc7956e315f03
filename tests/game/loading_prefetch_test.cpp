// loading_prefetch_test.cpp: loading with the prefetch thread leaves exactly what loading
// on the main thread alone leaves: registry, textures (their pixels, read back from GL),
// every model slot, notes and messages in their order. On the staged game data and on a
// small directory of troublesome files.
#include "app/headless/headless.h"
#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/loading_prefetch.h"
#include "game/snake_rules.h"
#include "image/texture_table.h"
#include "model/model.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tds_writer.h"

namespace {

namespace fs = std::filesystem;

struct TextureShot {
    GLint width = 0, height = 0, minFilter = 0, magFilter = 0;
    std::vector<std::uint8_t> rgba;
    bool operator==(const TextureShot& o) const
    {
        return width == o.width && height == o.height && minFilter == o.minFilter && magFilter == o.magFilter &&
               rgba == o.rgba;
    }
};

// Everything loading leaves behind that a later frame can see.
struct LoadShot {
    std::vector<std::string> registry;
    std::vector<TextureShot> textures;
    std::vector<std::unique_ptr<Model>> models;  // every slot, in loading order
    std::vector<std::string> notes;
    std::string messages;  // stderr
    std::int32_t font = -1;
    std::array<std::int32_t, 4> backgrounds{};
};

TextureShot ReadTexture(std::uint32_t name)
{
    TextureShot shot;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &shot.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &shot.height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &shot.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &shot.magFilter);
    shot.rgba.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 4);
    if (!shot.rgba.empty())
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, shot.rgba.data());
    return shot;
}

// The first RunFrame in `dir`, from a fresh start; the slots' models are handed over.
LoadShot LoadIn(const fs::path& dir)
{
    const LoadingPrefetchOptions options = PrefetchOptions;  // the caller's choice survives
    HeadlessReset();
    ResetAllState();
    PrefetchOptions = options;

    const fs::path before = fs::current_path();
    fs::current_path(dir);
    testing::internal::CaptureStderr();
    RunFrame();
    LoadShot shot;
    shot.messages = testing::internal::GetCapturedStderr();
    fs::current_path(before);

    for (std::int32_t i = 0; i < TextureNameRegistry.count; ++i)
        shot.registry.emplace_back(TextureNameRegistry.names[static_cast<std::size_t>(i)].data());
    for (std::int32_t i = 0; i < TextureTable.count; ++i)
        shot.textures.push_back(ReadTexture(TextureTable.glNames[static_cast<std::size_t>(i)]));
    shot.models.push_back(std::move(Models.ArenaModel));
    shot.models.push_back(std::move(Models.HeadModel));
    for (auto& frame : Models.HeadFrames)
        shot.models.push_back(std::move(frame));
    for (auto& segment : Models.SegmentModels)
        shot.models.push_back(std::move(segment));
    for (auto& apple : Models.AppleModels)
        shot.models.push_back(std::move(apple));
    shot.notes = HeadlessNotes();
    shot.font = Printer.fontTexture;
    for (std::size_t i = 0; i < BackgroundQuads.size(); ++i)
        shot.backgrounds[i] = BackgroundQuads[i].texture;
    return shot;
}

template <typename T>
bool SameBytes(const T& a, const T& b)
{
    return sizeof a == sizeof b && std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename T, typename A>
bool SameBytes(const std::vector<T, A>& a, const std::vector<T, A>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Field by field, floats bit for bit; an empty string when the models are the same.
std::string Difference(const Model& a, const Model& b)
{
    if (a.objectCount != b.objectCount || a.materialCount != b.materialCount || a.objects.size() != b.objects.size() ||
        a.materials.size() != b.materials.size())
        return "counts";
    if (!SameBytes(a.position.x, b.position.x) || !SameBytes(a.position.y, b.position.y) ||
        !SameBytes(a.position.z, b.position.z))
        return "position";
    if (a.pendingMaskMaterials != b.pendingMaskMaterials)
        return "pending masks";
    for (std::size_t i = 0; i < a.objects.size(); ++i) {
        const MeshObject& p = a.objects[i];
        const MeshObject& q = b.objects[i];
        const bool same = p.vertexCount == q.vertexCount && p.faceCount == q.faceCount &&
                          p.texCoordCount == q.texCoordCount && SameBytes(p.vertices, q.vertices) &&
                          SameBytes(p.savedVertices, q.savedVertices) && SameBytes(p.normals, q.normals) &&
                          SameBytes(p.faces, q.faces) && SameBytes(p.indices, q.indices) &&
                          SameBytes(p.texCoords, q.texCoords) && p.materialIndex == q.materialIndex &&
                          SameBytes(p.name, q.name) && p.blended == q.blended && p.textured == q.textured &&
                          p.morphed == q.morphed && p.noDepthTest == q.noDepthTest &&
                          p.hiddenByMask == q.hiddenByMask && p.envMapped == q.envMapped &&
                          SameBytes(p.position, q.position) && SameBytes(p.rotation, q.rotation) &&
                          p.drawVertices == q.drawVertices;
        if (!same)
            return "object " + std::to_string(i) + " (" + p.name + ")";
    }
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        const Material& p = a.materials[i];
        const Material& q = b.materials[i];
        const bool same = SameBytes(p.name, q.name) && SameBytes(p.textureFile, q.textureFile) &&
                          SameBytes(p.colourBytes, q.colourBytes) && p.maskTexture == q.maskTexture &&
                          p.textureIndex == q.textureIndex && p.isMask == q.isMask &&
                          SameBytes(p.diffuse, q.diffuse) && SameBytes(p.ambient, q.ambient) &&
                          SameBytes(p.specular, q.specular);
        if (!same)
            return "material " + std::to_string(i) + " (" + p.name + ")";
    }
    return "";
}

void ExpectSameLoading(const LoadShot& expected, const LoadShot& actual)
{
    EXPECT_EQ(actual.registry, expected.registry);
    ASSERT_EQ(actual.textures.size(), expected.textures.size());
    for (std::size_t i = 0; i < expected.textures.size(); ++i)
        EXPECT_TRUE(actual.textures[i] == expected.textures[i]) << "texture " << i;
    ASSERT_EQ(actual.models.size(), expected.models.size());
    for (std::size_t i = 0; i < expected.models.size(); ++i) {
        ASSERT_EQ(actual.models[i] != nullptr, expected.models[i] != nullptr) << "slot " << i;
        if (expected.models[i]) {
            EXPECT_EQ(Difference(*expected.models[i], *actual.models[i]), "") << "slot " << i;
        }
    }
    EXPECT_EQ(actual.notes, expected.notes);
    EXPECT_EQ(actual.messages, expected.messages);
    EXPECT_EQ(actual.font, expected.font);
    EXPECT_EQ(actual.backgrounds, expected.backgrounds);
}

class LoadingPrefetchTest : public testing::Test {
protected:
    void TearDown() override
    {
        DestroyGameWindow();
        ResetAllState();
        HeadlessReset();
        if (!fixture_.empty())
            fs::remove_all(fixture_);
    }

    // Loading in `dir` on the main thread alone, then with the prefetch (all pictures
    // held ahead, then none held ahead at all): the same every time.
    // Returns what loading alone left.
    LoadShot ExpectPrefetchChangesNothing(const fs::path& dir)
    {
        PrefetchOptions.threadAllowed = false;
        LoadShot alone = LoadIn(dir);
        struct Case {
            const char* name;
            std::size_t budget;
        };
        for (const Case& c : {Case{"all pictures ahead", LoadingPrefetchOptions{}.heldPixelBudget},
                              Case{"no picture ahead", 0}}) {
            SCOPED_TRACE(c.name);
            PrefetchOptions.threadAllowed = true;
            PrefetchOptions.heldPixelBudget = c.budget;
            ExpectSameLoading(alone, LoadIn(dir));
        }
        return alone;
    }

    fs::path fixture_;
};

TEST_F(LoadingPrefetchTest, StagedGameDataLoadsTheSame)
{
    const LoadShot alone = ExpectPrefetchChangesNothing(NORVEX_GAME_DIR);
    // Two loads that found nothing compare equal too: the comparison means something
    // only because loading alone filled every slot and every texture from the data.
    for (std::size_t i = 0; i < alone.models.size(); ++i) {
        ASSERT_NE(alone.models[i], nullptr) << "slot " << i;
        EXPECT_FALSE(alone.models[i]->objects.empty()) << "slot " << i;
        for (const MeshObject& object : alone.models[i]->objects)
            EXPECT_GT(object.vertexCount, 0) << "slot " << i << " " << object.name;
    }
    EXPECT_FALSE(alone.registry.empty());
    EXPECT_GT(alone.textures.size(), alone.registry.size() + 4);  // the font and backgrounds too
    for (std::size_t i = 0; i < alone.textures.size(); ++i) {
        const TextureShot& texture = alone.textures[i];
        EXPECT_GT(texture.width, 0) << "texture " << i;
        EXPECT_GT(texture.height, 0) << "texture " << i;
        EXPECT_TRUE(std::any_of(texture.rgba.begin(), texture.rgba.end(), [](std::uint8_t b) { return b != 0; }))
            << "texture " << i;
    }
    EXPECT_EQ(alone.messages, "");
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

tds::Object Triangle(const std::string& name, const std::string& material)
{
    tds::Object object;
    object.name = name;
    object.vertices = {0, 0, 0, 4, 0, 0, 0, 0, 4};
    object.faces = {0, 1, 2};
    object.texCoords = {0, 0, 1, 0, 0, 1};
    object.UseMaterial(material);
    return object;
}

// Every kind of trouble loading meets, spread over the files it reads.
TEST_F(LoadingPrefetchTest, TroublesomeFilesLoadTheSame)
{
    fixture_ = fs::temp_directory_path() / ("norvex_prefetch_" + std::to_string(::getpid()));
    const fs::path models = fixture_ / "Data";
    const fs::path textures = models / "Textures";
    fs::create_directories(textures);
    const fs::path staged = fs::path(NORVEX_GAME_DIR) / "Data" / "Textures";
    for (const char* name : {"wall.jpg", "floor.jpg", "eva5mask.jpg", "font.jpg", "vii1.jpg", "vii2.jpg", "vii4.jpg"})
        fs::copy_file(staged / name, textures / name);
    WriteBytes(textures / "broken.jpg", {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00});  // cut off in a table
    std::vector<std::uint8_t> raw(196608);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<std::uint8_t>(i * 7 / 3);
    WriteBytes(textures / "pattern.raw", raw);

    // The room: textures that load, one that is missing, one whose name climbs out of the
    // texture directory, one that cannot be decoded, and a mask object.
    tds::Scene room;
    room.materials = {{"wallmat", {200, 100, 50}, "wall.jpg", ""},
                      {"rawmat", {255, 255, 255}, "pattern.raw", ""},
                      {"missmat", {1, 2, 3}, "missing.jpg", ""},
                      {"climbmat", {4, 5, 6}, "../../secret.jpg", ""},
                      {"brokenmat", {7, 8, 9}, "broken.jpg", ""},
                      {"maskmat", {255, 255, 255}, "", ""}};
    room.objects = {Triangle("MSKglass", "maskmat"), Triangle("walls", "wallmat"), Triangle("rug", "rawmat"),
                    Triangle("BLElamp", "missmat"), Triangle("ENVvase", "climbmat"), Triangle("sofa", "brokenmat")};
    ASSERT_TRUE(tds::SaveScene(room, (models / "House.3ds").string()));

    // The head: a version that shows the note, the room's texture again and a name that
    // differs from it only in case (a second registry entry, read from the same file).
    tds::Scene head;
    head.version = 4;
    head.materials = {{"skin", {10, 20, 30}, "wall.jpg", ""}, {"skin2", {30, 20, 10}, "Wall.jpg", ""}};
    head.objects = {Triangle("head", "skin"), Triangle("jaw", "skin2")};
    ASSERT_TRUE(tds::SaveScene(head, (models / "mato1.3ds").string()));
    // mato2 is missing; mato3 is cut off in the middle; mato4 is no 3DS file at all.
    const std::vector<std::uint8_t> whole = tds::WriteScene(head);
    WriteBytes(models / "mato3.3ds", std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    WriteBytes(models / "mato4.3ds", {'n', 'o', 't', ' ', '3', 'd', 's'});
    tds::Scene frame = head;
    frame.version = 3;
    ASSERT_TRUE(tds::SaveScene(frame, (models / "mato5.3ds").string()));

    tds::Scene segment;
    segment.materials = {{"scales", {90, 90, 90}, "floor.jpg", ""}};
    segment.objects = {Triangle("segment", "scales")};
    ASSERT_TRUE(tds::SaveScene(segment, (models / "snakepart2.3ds").string()));

    // Each apple brings a note and a mask of its own.
    tds::Scene apple;
    apple.version = 5;
    apple.materials = {{"peel", {255, 0, 0}, "", ""}, {"shine", {0, 0, 0}, "floor.jpg", ""}};
    apple.objects = {Triangle("MSKpeel", "peel"), Triangle("shine", "shine")};
    ASSERT_TRUE(tds::SaveScene(apple, (models / "omena.3ds").string()));
    // "vii3.jpg" is missing.

    const LoadShot alone = ExpectPrefetchChangesNothing(fixture_);
    // The fixture does meet each trouble: two whole heads, the cut-off one and three
    // apples with notes, the messages, and the masks after the registered names. (The
    // picture that cannot be decoded becomes an empty texture without a word.)
    EXPECT_EQ(alone.notes.size(), 6u);
    for (const char* message : {"refused (outside Data/Textures/): ../../secret.jpg",
                                "cannot read texture file Data/Textures/missing.jpg",
                                "cannot read texture file Data/Textures/vii3.jpg"})
        EXPECT_NE(alone.messages.find(message), std::string::npos) << message;
    // Wall.jpg is wall.jpg found in another case, and loads without a word.
    EXPECT_EQ(alone.messages.find("Wall.jpg"), std::string::npos) << alone.messages;
    EXPECT_EQ(alone.registry, (std::vector<std::string>{"wall.jpg", "pattern.raw", "missing.jpg", "../../secret.jpg",
                                                        "broken.jpg", "Wall.jpg", "floor.jpg"}));
    EXPECT_EQ(alone.textures.size(), 7u + 4u + 5u);  // registered, masks, font and backgrounds
    EXPECT_EQ(alone.models[0]->materials[5].maskTexture, 7);
}

}  // namespace

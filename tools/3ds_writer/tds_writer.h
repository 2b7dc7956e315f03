// tds_writer.h: writes 3DS model files, either chunk by chunk or from a scene description.
//
// Two levels:
//   - tds::Writer appends raw chunks. Begin/End nest chunks and patch their lengths;
//     EndWithLength, RawHeader and Truncate produce deliberately broken files for tests.
//   - tds::Scene describes what the game reads (materials with a diffuse colour and a
//     texture map file name; objects with vertices, triangles, texture coordinates and
//     face material groups) and WriteScene lays it out the way modelling tools do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tds {

// Chunk ids the game's reader knows, and a few common ones it skips.
enum ChunkId : std::uint16_t {
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kColourF = 0x0010,
    kColour24 = 0x0011,
    kLinColour24 = 0x0012,
    kPercentI = 0x0030,
    kMasterScale = 0x0100,
    kEditor = 0x3D3D,
    kMeshVersion = 0x3D3E,
    kNamedObject = 0x4000,
    kTriMesh = 0x4100,
    kVertexList = 0x4110,
    kFaceList = 0x4120,
    kFaceMaterial = 0x4130,
    kTexCoords = 0x4140,
    kSmoothGroup = 0x4150,
    kLocalAxes = 0x4160,
    kLight = 0x4600,
    kCamera = 0x4700,
    kMaterial = 0xAFFF,
    kMatName = 0xA000,
    kMatAmbient = 0xA010,
    kMatDiffuse = 0xA020,
    kMatSpecular = 0xA030,
    kMatTexMap = 0xA200,
    kMatReflectionMap = 0xA220,
    kMapFileName = 0xA300,
    kKeyframer = 0xB000,
};

class Writer {
public:
    // Opens a chunk: writes its id and a length placeholder. Returns the chunk's offset.
    std::size_t Begin(std::uint16_t id);
    // Closes the innermost open chunk, patching its length to what was written.
    void End();
    // Closes the innermost open chunk but stores `length` as its length, whatever it holds.
    void EndWithLength(std::uint32_t length);

    // A chunk header with any length, not tracked by Begin/End.
    void RawHeader(std::uint16_t id, std::uint32_t length);
    // A whole chunk: header with the right length, then `payload`.
    void Chunk(std::uint16_t id, const std::vector<std::uint8_t>& payload);

    void U8(std::uint8_t v);
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void F32(float v);
    void Bytes(const void* data, std::size_t size);
    // The string's bytes and a terminating zero.
    void Name(const std::string& s);

    // Overwrites a 32-bit value already written (for instance a chunk length).
    void PatchU32(std::size_t offset, std::uint32_t v);
    // Cuts the output to `size` bytes (a file that ends early).
    void Truncate(std::size_t size);

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Data() const { return bytes_; }
    // False when the file cannot be written completely.
    bool Save(const std::string& path) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> open_;
};

struct Material {
    std::string name;
    std::uint8_t diffuse[3] = {255, 255, 255};
    std::string textureFile;     // written in a texture map block (A200) when not empty
    std::string reflectionFile;  // written in a reflection map block (A220) when not empty
};

struct FaceGroup {
    std::string material;
    std::vector<std::uint16_t> faces;  // triangle numbers that use the material
};

struct Object {
    std::string name;
    std::vector<float> vertices;          // x, y, z per vertex
    std::vector<std::uint16_t> faces;     // a, b, c per triangle
    std::vector<float> texCoords;         // u, v per vertex; no chunk when empty
    std::vector<FaceGroup> groups;        // written inside the face list
    std::vector<std::uint32_t> smoothing; // one smoothing-group mask per triangle; none when empty

    // One face group naming `material` for every triangle.
    void UseMaterial(const std::string& material);
};

struct Scene {
    std::uint32_t version = 3;  // the file version chunk's value
    std::vector<Material> materials;
    std::vector<Object> objects;
};

// Material block (AFFF) and named object block (4000) into an open writer, so that
// fixtures can mix them with hand-made chunks.
void WriteMaterial(Writer& w, const Material& m);
void WriteObject(Writer& w, const Object& o);

// The complete file: 4D4D { 0002, 3D3D { 3D3E, materials, master scale, objects } }.
std::vector<std::uint8_t> WriteScene(const Scene& scene);
bool SaveScene(const Scene& scene, const std::string& path);

}  // namespace tds

// model.h: a loaded 3DS model: mesh objects, materials, and what the game does with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/vector3.h"

struct Material {
    char name[255] = {};
    char textureFile[255] = {};
    std::uint8_t colourBytes[3] = {};
    std::int32_t maskTexture = 0;
    std::int32_t textureIndex = 0;  // a TextureNameRegistry index
    bool isMask = false;
    float diffuse[4] = {};
    float ambient[4] = {};
    float specular[4] = {};

    void SetDiffuse(float r, float g, float b, float a);
};

struct MeshObject {
    std::int32_t vertexCount = 0;
    std::int32_t faceCount = 0;
    std::int32_t texCoordCount = 0;
    std::vector<float> vertices;       // vertexCount * 3
    std::vector<float> savedVertices;  // vertexCount * 3
    std::vector<float> normals;        // vertexCount * 3
    std::vector<std::int32_t> faces;   // faceCount * 3, every index below vertexCount
    std::vector<std::uint32_t> indices;  // faceCount * 3
    std::vector<float> texCoords;      // texCoordCount * 2
    std::int32_t materialIndex = 0;
    char name[256] = {};
    bool blended = false;
    bool textured = false;
    bool morphed = false;
    bool noDepthTest = true;
    bool hiddenByMask = false;
    bool envMapped = false;
    float position[3] = {};
    float rotation[3] = {};
    // When set, drawn with these positions instead of `vertices` (the blended snake
    // head); must hold vertexCount * 3 floats.
    const float* drawVertices = nullptr;

    void ComputeNormals();
    void RestoreVertices();
    void DrawMeshObject();
};

struct Model {
    std::vector<MeshObject> objects;
    std::vector<Material> materials;
    Vector3 position;
    std::int32_t objectCount = 0;
    std::int32_t materialCount = 0;

    // A moved model keeps its place in the queue of pending mask loads; a copy is not in
    // it, and a destroyed model leaves it.
    Model() = default;
    Model(const Model& other);
    Model(Model&& other) noexcept;
    Model& operator=(const Model& other);
    Model& operator=(Model&& other) noexcept;
    ~Model();

    // Reads a 3DS file; true when the file had the main chunk.
    bool Load(const char* path);
    // The same from the bytes of a file already in memory.
    bool LoadFromMemory(const std::uint8_t* data, std::size_t size);
    void DrawModel();
    void SetRotation(float rx, float ry, float rz);
    Vector3 GetPosition() const;
    // Blends every object's vertices toward the matching object of `other`; objects or
    // vertices that `other` lacks keep their position.
    void MorphToward(const Model& other, float t);
    void RestoreVertices();

    // Materials of "MSK" objects still waiting for their mask image, one entry per
    // object in file order (see LoadPendingMaskTextures).
    std::vector<std::int32_t> pendingMaskMaterials;
};

// The picture every "MSK" object's material gets as its mask texture.
inline constexpr char kMaskImageName[] = "eva5mask.jpg";

// Loads the mask image kMaskImageName once for every "MSK" object of every model read so
// far and stores the texture index in that object's material. Call it after
// LoadRegisteredTextures: loading the masks while the models are read would create
// textures ahead of the registered names and shift every registry index off its texture.
void LoadPendingMaskTextures();

// Forgets every pending mask load (tests).
void ResetModelLoading();

// model.h: a loaded 3DS model: mesh objects, materials, and what the game does with them.
#pragma once

#include <cstdint>
#include <vector>

#include "model/vector3.h"

struct Material {
    char name[255] = {};
    char textureFile[255] = {};
    std::uint8_t colourBytes[3] = {};
    std::int32_t maskTexture = 0;
    std::int32_t textureIndex = 0;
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
    std::vector<std::int32_t> faces;   // faceCount * 3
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

    // Reads a 3DS file; true when the file had the main chunk.
    bool Load(const char* path);
    void DrawModel();
    void SetRotation(float rx, float ry, float rz);
    Vector3 GetPosition() const;
    void MorphToward(const Model& other, float t);
    void RestoreVertices();
};

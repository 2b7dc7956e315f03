// model_common.cpp: turning our meshes into the 3DS writer's records.
#include "models.h"

// Converts a Mesh into a 3DS object by flattening its vectors into plain number lists, and fills
// material records from a name, a colour and a texture file.
tds::Object ToObject(const Mesh& mesh)
{
    tds::Object o;
    o.name = mesh.name;
    for (const Vec3& p : mesh.positions) {
        o.vertices.push_back(p.x);
        o.vertices.push_back(p.y);
        o.vertices.push_back(p.z);
    }
    for (const Vec2& uv : mesh.uvs) {
        o.texCoords.push_back(uv.u);
        o.texCoords.push_back(uv.v);
    }
    o.faces = mesh.triangles;
    o.UseMaterial(mesh.material);
    return o;
}

tds::Material MakeMaterial(const std::string& name, unsigned r, unsigned g, unsigned b,
                           const std::string& textureFile)
{
    tds::Material m;
    m.name = name;
    // The cast keeps the low eight bits, so channels belong in 0..255; 256 would become 0.
    m.diffuse[0] = static_cast<std::uint8_t>(r);
    m.diffuse[1] = static_cast<std::uint8_t>(g);
    m.diffuse[2] = static_cast<std::uint8_t>(b);
    m.textureFile = textureFile;
    return m;
}

// model_fixtures.h: small 3DS files built with our writer, and ways to read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "tds_writer.h"

namespace fixtures {

// A file of the given bytes in the test's temporary directory.
inline std::string SaveTemp(const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    tds::Writer w;
    w.Bytes(bytes.data(), bytes.size());
    const std::string path = std::string(::testing::TempDir()) + name;
    EXPECT_TRUE(w.Save(path));
    return path;
}

inline bool Read(Model& model, const std::vector<std::uint8_t>& bytes)
{
    return model.LoadFromMemory(bytes.data(), bytes.size());
}

inline tds::Object Triangle(const std::string& name, float z = 0.0f)
{
    tds::Object o;
    o.name = name;
    o.vertices = {0, 0, z, 1, 0, z, 0, 1, z};
    o.faces = {0, 1, 2};
    return o;
}

inline tds::Material Plain(const std::string& name, std::uint8_t r = 255, std::uint8_t g = 255, std::uint8_t b = 255)
{
    tds::Material m;
    m.name = name;
    m.diffuse[0] = r;
    m.diffuse[1] = g;
    m.diffuse[2] = b;
    return m;
}

inline tds::Material Textured(const std::string& name, const std::string& file)
{
    tds::Material m = Plain(name);
    m.textureFile = file;
    return m;
}

// Main chunk with editor data whose first sub-chunk is the mesh version; `body` writes
// the rest of the editor data.
template <typename F>
std::vector<std::uint8_t> EditorFile(F body)
{
    tds::Writer w;
    w.Begin(tds::kMain);
    w.Begin(tds::kEditor);
    w.Begin(tds::kMeshVersion);
    w.U32(3);
    w.End();
    body(w);
    w.End();
    w.End();
    return w.Data();
}

}  // namespace fixtures

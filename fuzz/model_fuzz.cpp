// model_fuzz.cpp: libFuzzer target for the 3DS reader: any bytes must read without an
// overrun, a hang or runaway memory, into a model whose arrays agree with their counts.
#include <cstdint>
#include <cstdlib>

#include "app/headless/headless.h"
#include "image/texture_table.h"
#include "model/model.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ResetTextureState();
    ResetModelLoading();
    HeadlessReset();

    Model model;
    model.LoadFromMemory(data, size);
    Check(model.objectCount == static_cast<std::int32_t>(model.objects.size()));
    Check(model.materialCount == static_cast<std::int32_t>(model.materials.size()));
    for (const MeshObject& o : model.objects) {
        const std::size_t n = static_cast<std::size_t>(o.vertexCount);
        Check(o.vertices.size() == 3 * n && o.savedVertices.size() == 3 * n && o.normals.size() == 3 * n);
        Check(o.faces.size() == 3 * static_cast<std::size_t>(o.faceCount) && o.indices.size() == o.faces.size());
        Check(o.texCoords.size() == 2 * static_cast<std::size_t>(o.texCoordCount));
        for (std::size_t i = 0; i < o.faces.size(); ++i)
            Check(o.faces[i] >= 0 && o.faces[i] < o.vertexCount && o.indices[i] == static_cast<std::uint32_t>(o.faces[i]));
        Check(o.materialIndex == 0 || o.materialIndex < model.materialCount);
        Check(o.name[sizeof o.name - 1] == '\0');
    }
    for (const Material& m : model.materials)
        Check(m.name[sizeof m.name - 1] == '\0' && m.textureFile[sizeof m.textureFile - 1] == '\0');

    // Morphing a model toward itself and back touches every vertex array.
    model.MorphToward(model, 0.5f);
    model.RestoreVertices();
    return 0;
}

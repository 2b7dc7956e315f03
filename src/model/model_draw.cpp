// model_draw.cpp: draws a model's objects with their materials from client-side vertex arrays.
#include <algorithm>

#include "image/texture_table.h"
#include "model/camera_pose.h"
#include "model/model.h"
#include "render/render.h"

CameraPoseState CameraPose;

namespace {

// What an object is drawn with when its model has no material for it.
const Material& DefaultMaterial()
{
    static const Material white = [] {
        Material m;
        m.SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
        return m;
    }();
    return white;
}

// Texture coordinates are indexed like the vertices, so a textured object needs a pair
// for every vertex; without them it is drawn untextured.
bool DrawsTexCoords(const MeshObject& object)
{
    const std::size_t vertices = static_cast<std::size_t>(std::max(object.vertexCount, 0));
    return object.textured && object.texCoordCount >= object.vertexCount &&
           object.texCoords.size() >= vertices * 2;
}

std::uint32_t TextureName(std::int32_t index)
{
    if (index < 0 || index >= kTextureSlots)
        return 0;
    return TextureTable.glNames[static_cast<std::size_t>(index)];
}

}  // namespace

void Model::DrawModel()
{
    for (MeshObject& object : objects) {
        const bool known =
            object.materialIndex >= 0 && static_cast<std::size_t>(object.materialIndex) < materials.size();
        const Material& m = known ? materials[static_cast<std::size_t>(object.materialIndex)] : DefaultMaterial();

        object.position[0] = position.x;
        object.position[1] = position.y;
        object.position[2] = position.z;

        render::Material(m.ambient, m.diffuse, m.specular, 1.0f);
        if (!render::IsEnabled(render::Cap::ColorMaterial))
            render::Enable(render::Cap::ColorMaterial);
        // Colour tracking makes this the ambient and diffuse reflectance of both faces.
        render::Color(m.diffuse[0], m.diffuse[1], m.diffuse[2], 1.0f);
        if (!render::IsEnabled(render::Cap::DepthTest)) {
            render::Enable(render::Cap::DepthTest);
            render::DepthFunc(render::DepthCompare::LessEqual);
        }

        object.hiddenByMask = m.isMask;
        if (object.hiddenByMask)
            continue;

        const bool textured = DrawsTexCoords(object);
        if (textured) {
            render::Enable(render::Cap::Texture2D);
            render::BindTexture(TextureName(m.textureIndex));
        }
        if (object.envMapped) {
            render::Enable(render::Cap::Texture2D);
            render::BindTexture(TextureName(m.textureIndex));
        }
        if (!textured && !object.envMapped && render::IsEnabled(render::Cap::Texture2D))
            render::Disable(render::Cap::Texture2D);

        object.DrawMeshObject();
    }
}

void MeshObject::DrawMeshObject()
{
    render::PushMatrix();
    render::Rotate(-CameraPose.pitch, 1.0f, 0.0f, 0.0f);
    render::Rotate(-CameraPose.yaw, 0.0f, 1.0f, 0.0f);
    render::Rotate(-CameraPose.roll, 0.0f, 0.0f, 1.0f);
    render::Translate(position[0] - CameraPose.x, position[1] - CameraPose.y, position[2] - CameraPose.z);
    render::Rotate(rotation[0], 1.0f, 0.0f, 0.0f);
    render::Rotate(rotation[1], 0.0f, 1.0f, 0.0f);
    render::Rotate(rotation[2], 0.0f, 0.0f, 1.0f);

    if (!blended) {
        if (render::IsEnabled(render::Cap::Blend))
            render::Disable(render::Cap::Blend);
        render::Enable(render::Cap::CullFace);
        render::CullBackFaces();
    } else if (!render::IsEnabled(render::Cap::Blend)) {
        render::Enable(render::Cap::Blend);
        render::BlendAdditive();
        render::Disable(render::Cap::Lighting);
        if (render::IsEnabled(render::Cap::CullFace))
            render::Disable(render::Cap::CullFace);
        if (noDepthTest) {
            if (render::IsEnabled(render::Cap::DepthTest))
                render::Disable(render::Cap::DepthTest);
        } else {
            if (!render::IsEnabled(render::Cap::DepthTest))
                render::Enable(render::Cap::DepthTest);
            render::DepthFunc(render::DepthCompare::Less);
        }
    }
    // A blended object drawn while blending is already on (left on by the text overlay)
    // keeps whatever blend function, lighting, culling and depth state are current.

    if (envMapped) {
        render::Enable(render::Cap::SphereMap);
    } else if (DrawsTexCoords(*this) && render::IsEnabled(render::Cap::SphereMap)) {
        // Generation left on by a sphere-mapped object would replace this object's own
        // coordinates (and, after it, the text's): every textured model drawn after the
        // first chrome object would show its picture smeared like a reflection.
        render::Disable(render::Cap::SphereMap);
    }

    // Arrays this object does not supply are left out, so the graphics library never
    // reads an earlier object's (possibly shorter) arrays.
    render::Mesh mesh;
    mesh.texCoords = DrawsTexCoords(*this) ? texCoords.data() : nullptr;
    mesh.positions = drawVertices ? drawVertices : vertices.data();
    mesh.vertexCount = std::max(vertexCount, 0);
    const std::size_t floats = static_cast<std::size_t>(std::max(vertexCount, 0)) * 3;
    mesh.normals = !blended && normals.size() >= floats ? normals.data() : nullptr;

    // The reader keeps every index below vertexCount; an object whose own vertex array
    // has been cut short (and that borrows none) is not drawn at all.
    std::size_t count = std::min(indices.size(), static_cast<std::size_t>(std::max(faceCount, 0)) * 3);
    if (!drawVertices && vertices.size() < floats)
        count = 0;
    mesh.indices = indices.data();
    mesh.indexCount = static_cast<int>(count);
    render::DrawTriangles(mesh);

    if (blended)
        render::Disable(render::Cap::Blend);
    render::PopMatrix();
}

// model_draw.cpp: draws a model's objects with their materials from client-side vertex arrays.
#include <GL/gl.h>

#include <algorithm>

#include "image/texture_table.h"
#include "model/camera_pose.h"
#include "model/model.h"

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

GLuint TextureName(std::int32_t index)
{
    if (index < 0 || index >= kTextureSlots)
        return 0;
    return TextureTable.glNames[static_cast<std::size_t>(index)];
}

}  // namespace

void Model::DrawModel()
{
    const GLfloat shininess = 1.0f;
    for (MeshObject& object : objects) {
        const bool known =
            object.materialIndex >= 0 && static_cast<std::size_t>(object.materialIndex) < materials.size();
        const Material& m = known ? materials[static_cast<std::size_t>(object.materialIndex)] : DefaultMaterial();

        object.position[0] = position.x;
        object.position[1] = position.y;
        object.position[2] = position.z;

        glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular);
        glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        if (!glIsEnabled(GL_COLOR_MATERIAL))
            glEnable(GL_COLOR_MATERIAL);
        // Colour tracking makes this the ambient and diffuse reflectance of both faces.
        glColor3f(m.diffuse[0], m.diffuse[1], m.diffuse[2]);
        if (!glIsEnabled(GL_DEPTH_TEST)) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        }

        object.hiddenByMask = m.isMask;
        if (object.hiddenByMask)
            continue;

        const bool textured = DrawsTexCoords(object);
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, TextureName(m.textureIndex));
        }
        if (object.envMapped) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, TextureName(m.textureIndex));
        }
        if (!textured && !object.envMapped && glIsEnabled(GL_TEXTURE_2D))
            glDisable(GL_TEXTURE_2D);

        object.DrawMeshObject();
    }
}

void MeshObject::DrawMeshObject()
{
    glPushMatrix();
    glRotatef(-CameraPose.pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(-CameraPose.yaw, 0.0f, 1.0f, 0.0f);
    glRotatef(-CameraPose.roll, 0.0f, 0.0f, 1.0f);
    glTranslatef(position[0] - CameraPose.x, position[1] - CameraPose.y, position[2] - CameraPose.z);
    glRotatef(rotation[0], 1.0f, 0.0f, 0.0f);
    glRotatef(rotation[1], 0.0f, 1.0f, 0.0f);
    glRotatef(rotation[2], 0.0f, 0.0f, 1.0f);

    if (!blended) {
        if (glIsEnabled(GL_BLEND))
            glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else if (!glIsEnabled(GL_BLEND)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_LIGHTING);
        if (glIsEnabled(GL_CULL_FACE))
            glDisable(GL_CULL_FACE);
        if (noDepthTest) {
            if (glIsEnabled(GL_DEPTH_TEST))
                glDisable(GL_DEPTH_TEST);
        } else {
            if (!glIsEnabled(GL_DEPTH_TEST))
                glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
        }
    }
    // A blended object drawn while blending is already on (left on by the text overlay)
    // keeps whatever blend function, lighting, culling and depth state are current.

    if (envMapped) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    } else if (DrawsTexCoords(*this) && glIsEnabled(GL_TEXTURE_GEN_S)) {
        // Generation left on by a sphere-mapped object would replace this object's own
        // coordinates (and, after it, the text's): every textured model drawn after the
        // first chrome object would show its picture smeared like a reflection.
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }

    // Arrays this object does not supply are switched off, so the graphics library never
    // reads an earlier object's (possibly shorter) arrays.
    if (DrawsTexCoords(*this)) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, drawVertices ? drawVertices : vertices.data());
    const std::size_t floats = static_cast<std::size_t>(std::max(vertexCount, 0)) * 3;
    if (!blended && normals.size() >= floats) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals.data());
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }

    // The reader keeps every index below vertexCount; an object whose own vertex array
    // has been cut short (and that borrows none) is not drawn at all.
    std::size_t count = std::min(indices.size(), static_cast<std::size_t>(std::max(faceCount, 0)) * 3);
    if (!drawVertices && vertices.size() < floats)
        count = 0;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, indices.data());

    if (blended)
        glDisable(GL_BLEND);
    glPopMatrix();
}

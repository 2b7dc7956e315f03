// classic_gl.cpp: the render calls as the GL 1.1 calls the game has always made.
#include "render/backend.h"

// WebGL has no fixed-function pipeline: the browser build draws through GLES 2 only, and
// until that starts its classic renderer draws nothing.
#ifndef __EMSCRIPTEN__
#include <GL/gl.h>
#include <GL/glu.h>

namespace render {

namespace {

// Maps a capability to the one GL name that glEnable and glIsEnabled take. Sphere mapping needs
// two GL switches, S and T; S stands for both here, which holds because SetEnabled turns them on
// and off together.
GLenum CapName(Cap cap)
{
    switch (cap) {
    case Cap::Blend: return GL_BLEND;
    case Cap::DepthTest: return GL_DEPTH_TEST;
    case Cap::CullFace: return GL_CULL_FACE;
    case Cap::Lighting: return GL_LIGHTING;
    case Cap::Light1: return GL_LIGHT1;
    case Cap::Texture2D: return GL_TEXTURE_2D;
    case Cap::Fog: return GL_FOG;
    case Cap::ColorMaterial: return GL_COLOR_MATERIAL;
    case Cap::ScissorTest: return GL_SCISSOR_TEST;
    case Cap::SphereMap: return GL_TEXTURE_GEN_S;
    }
    // Reached only by a value that matches none of the cases above.
    return GL_BLEND;
}

// Passes each call straight to GL and keeps no state of its own, so GL's context is the only
// record. A context must be current before any method runs.
class Classic final : public Backend {
public:
    void SetEnabled(Cap cap, bool on) override
    {
        if (cap == Cap::SphereMap) {
            if (on) {
                glEnable(GL_TEXTURE_GEN_S);
                glEnable(GL_TEXTURE_GEN_T);
                // GL starts out with eye-linear generation, so the mode has to be chosen as well
                // as switched on.
                glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
                glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            } else {
                glDisable(GL_TEXTURE_GEN_S);
                glDisable(GL_TEXTURE_GEN_T);
            }
            // The general path below knows one GL name per capability and would leave T untouched.
            return;
        }
        if (on)
            glEnable(CapName(cap));
        else
            glDisable(CapName(cap));
    }

    // Asks GL itself rather than a copy, so the answer also covers changes made outside this
    // class.
    bool IsEnabled(Cap cap) override { return glIsEnabled(CapName(cap)) != GL_FALSE; }
    // Adds source times its alpha to what is there: source 0.5 at alpha 0.5 over 0.4 gives 0.25 +
    // 0.4 = 0.65, capped at 1. It sets only the factors; Cap::Blend must be enabled separately.
    void BlendAdditive() override { glBlendFunc(GL_SRC_ALPHA, GL_ONE); }
    void DepthFunc(DepthCompare compare) override { glDepthFunc(compare == DepthCompare::Less ? GL_LESS : GL_LEQUAL); }
    void CullBackFaces() override { glCullFace(GL_BACK); }
    void ClearColor(float r, float g, float b, float a) override { glClearColor(r, g, b, a); }

    // Only stores the values; the depth is applied by the next Clear.
    void ClearDepthStencil(double depth, int stencil) override
    {
        glClearDepth(depth);
        glClearStencil(stencil);
    }

    // The scissor test limits clearing too, so with it enabled only the scissor rectangle is
    // cleared.
    void Clear() override { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
    void Viewport(int x, int y, int width, int height) override { glViewport(x, y, width, height); }
    void Scissor(int x, int y, int width, int height) override { glScissor(x, y, width, height); }

    void NiceHints() override
    {
        glShadeModel(GL_SMOOTH);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    }

    void Finish() override { glFinish(); }

    void ReadPixels(int x, int y, int width, int height, std::uint8_t* rgb) override
    {
        // Packs the rows without padding. At width 5 a row is 15 bytes, and GL's default alignment
        // of 4 would space rows 16 bytes apart and overrun a buffer of width * height * 3. The
        // setting stays in force afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    }

    void Color(float r, float g, float b, float a) override { glColor4f(r, g, b, a); }

    void Material(const float ambient[4], const float diffuse[4], const float specular[4],
                  float shininess) override
    {
        // Sets front faces only; back faces keep GL's default material.
        glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    }

    void Light1(const float position[4], const float*, const float ambient[4], const float diffuse[4]) override
    {
        // GL takes the position through its own modelview matrix.
        glLightfv(GL_LIGHT1, GL_POSITION, position);
        // Specular is not set, and light 1 starts with black specular in GL, so the material's
        // specular has no effect through this light.
        glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    }

    void FogExp(const float colour[4], float density, float start, float end) override
    {
        glFogfv(GL_FOG_COLOR, colour);
        glFogf(GL_FOG_DENSITY, density);
        glHint(GL_FOG_HINT, GL_NICEST);
        // Exponential fog keeps exp(-density * distance) of the object's colour: density 0.1 at
        // distance 10 leaves about 0.37. GL uses start and end only in linear mode.
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogf(GL_FOG_START, start);
        glFogf(GL_FOG_END, end);
    }

    void Perspective(double fovyDegrees, double aspect, double zNear, double zFar) override
    {
        glMatrixMode(GL_PROJECTION);
        // gluPerspective multiplies onto the current matrix, so without this reset repeated calls
        // would pile up.
        glLoadIdentity();
        gluPerspective(fovyDegrees, aspect, zNear, zFar);
        // The matrix methods below act on whichever matrix is current, so modelview must be
        // selected again before returning.
        glMatrixMode(GL_MODELVIEW);
    }

    // GL computes its own matrices, so the picture stays the one GL always drew.
    void LoadIdentity() override { glLoadIdentity(); }
    // Each push needs a matching PopMatrix, as GL's stack has a limited depth.
    void PushMatrix() override { glPushMatrix(); }
    void PopMatrix() override { glPopMatrix(); }
    void Translate(float x, float y, float z) override { glTranslatef(x, y, z); }
    void Rotate(float degrees, float x, float y, float z) override { glRotatef(degrees, x, y, z); }

    // Leaves the new texture bound, because UploadTexture and TextureFilter work on the bound
    // texture and take no name.
    std::uint32_t CreateTexture() override
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        return name;
    }

    void BindTexture(std::uint32_t name) override { glBindTexture(GL_TEXTURE_2D, name); }

    void UploadTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels) override
    {
        // Rows are packed; with the default 4-byte alignment GL would read past the end
        // of 3-byte rows whose width is not a multiple of 4.
        GLint alignment = 4;
        // The caller's alignment is read here and put back after the upload.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The internal format 3 stores red, green and blue only, so an RGBA picture loses its
        // alpha and samples as opaque.
        glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, format == PixelFormat::Rgba ? GL_RGBA : GL_RGB,
                     GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }

    // Needed for each new texture: only level 0 is uploaded, while GL's initial minifying filter
    // expects mipmaps and would treat the texture as incomplete.
    void TextureFilter(int glFilter) override
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    }

    void DrawTriangles(const Mesh& mesh) override
    {
        // Arrays the mesh does not supply are switched off, so GL never reads an earlier
        // mesh's (possibly shorter) arrays.
        if (mesh.texCoords) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, mesh.positions);
        if (mesh.normals) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, mesh.normals);
        } else {
            glDisableClientState(GL_NORMAL_ARRAY);
        }
        // GL reads the mesh's own memory during this call, so its arrays must stay valid until it
        // returns. The count is of indices, three to a triangle.
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, mesh.indices);
    }

    // The texture coordinate goes before its vertex because glVertex3f takes whatever coordinate
    // is current. Corner 2 uses texCoords[4] and [5] with corners[6] to [8]. With null texCoords
    // the current coordinate serves for all four corners.
    void DrawQuad(const float corners[12], const float texCoords[8]) override
    {
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            if (texCoords)
                glTexCoord2f(texCoords[i * 2], texCoords[i * 2 + 1]);
            glVertex3f(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        }
        glEnd();
    }
};

}  // namespace

// Built on the first call and shared by all callers, who must not delete it.
Backend& ClassicBackend()
{
    static Classic classic;
    return classic;
}

}  // namespace render

#else

namespace render {

namespace {

// Accepts every call and does nothing. IsEnabled always answers false, so code that tests before
// disabling skips that call, and state set through SetEnabled can't be read back.
class NoDrawing final : public Backend {
public:
    void SetEnabled(Cap, bool) override {}
    bool IsEnabled(Cap) override { return false; }
    void BlendAdditive() override {}
    void DepthFunc(DepthCompare) override {}
    void CullBackFaces() override {}
    void ClearColor(float, float, float, float) override {}
    void ClearDepthStencil(double, int) override {}
    void Clear() override {}
    void Viewport(int, int, int, int) override {}
    void Scissor(int, int, int, int) override {}
    void NiceHints() override {}
    void Finish() override {}
    // Leaves the caller's buffer as it was.
    void ReadPixels(int, int, int, int, std::uint8_t*) override {}
    void Color(float, float, float, float) override {}
    void Material(const float*, const float*, const float*, float) override {}
    void Light1(const float*, const float*, const float*, const float*) override {}
    void FogExp(const float*, float, float, float) override {}
    void Perspective(double, double, double, double) override {}
    void LoadIdentity() override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void Translate(float, float, float) override {}
    void Rotate(float, float, float, float) override {}
    // 0 is GL's name for no texture, so callers can pass it on to BindTexture.
    std::uint32_t CreateTexture() override { return 0; }
    void BindTexture(std::uint32_t) override {}
    void UploadTexture(int, int, PixelFormat, const std::uint8_t*) override {}
    void TextureFilter(int) override {}
    void DrawTriangles(const Mesh&) override {}
    void DrawQuad(const float*, const float*) override {}
};

}  // namespace

// Same contract as the desktop version: one shared object that callers must not delete.
Backend& ClassicBackend()
{
    static NoDrawing none;
    return none;
}

}  // namespace render

#endif

// backend.h: what each implementation of the render calls provides.
#pragma once

#include <string>

#include "render/render.h"

namespace render {

// The front end (render.cpp) keeps the matrices and hands every call here; a backend
// reads the matrices back through ModelviewMatrix and ProjectionMatrix when it needs them.
class Backend {
public:
    virtual ~Backend() = default;

    virtual void SetEnabled(Cap cap, bool on) = 0;
    virtual bool IsEnabled(Cap cap) = 0;
    virtual void BlendAdditive() = 0;
    virtual void DepthFunc(DepthCompare compare) = 0;
    virtual void CullBackFaces() = 0;
    virtual void ClearColor(float r, float g, float b, float a) = 0;
    virtual void ClearDepthStencil(double depth, int stencil) = 0;
    virtual void Clear() = 0;
    virtual void Viewport(int x, int y, int width, int height) = 0;
    virtual void Scissor(int x, int y, int width, int height) = 0;
    virtual void NiceHints() = 0;
    virtual void Finish() = 0;
    virtual void ReadPixels(int x, int y, int width, int height, std::uint8_t* rgb) = 0;

    virtual void Color(float r, float g, float b, float a) = 0;
    virtual void Material(const float ambient[4], const float diffuse[4], const float specular[4],
                          float shininess) = 0;
    // `eyePosition` is the position already taken through the modelview matrix.
    virtual void Light1(const float position[4], const float eyePosition[4], const float ambient[4],
                        const float diffuse[4]) = 0;
    virtual void FogExp(const float colour[4], float density, float start, float end) = 0;

    // Matrix calls after the front end has applied them to its own matrices.
    virtual void Perspective(double fovyDegrees, double aspect, double zNear, double zFar) = 0;
    virtual void LoadIdentity() = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translate(float x, float y, float z) = 0;
    virtual void Rotate(float degrees, float x, float y, float z) = 0;

    virtual std::uint32_t CreateTexture() = 0;
    virtual void BindTexture(std::uint32_t name) = 0;
    virtual void UploadTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels) = 0;
    virtual void TextureFilter(int glFilter) = 0;

    virtual void DrawTriangles(const Mesh& mesh) = 0;
    virtual void DrawQuad(const float corners[12], const float texCoords[8]) = 0;
};

Backend& ClassicBackend();
// A new GLES 2 backend for the current context, or null with `failure` set.
Backend* MakeGles2Backend(ProcLoader loader, std::string& failure);

}  // namespace render

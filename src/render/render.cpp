// render.cpp: the render calls' front end: the matrices, and the backend that draws.
#include "render/render.h"

#include <memory>
#include <string>
#include <vector>

#include "render/backend.h"
#include "render/matrix.h"

namespace render {

namespace {

// Passes the drawing calls on to whichever backend is active and keeps its own projection and
// modelview stack beside them. A matrix call changes the copy here first and then reaches the
// backend, so the two advance in step. UseGles2 and UseClassic choose the backend, and the calls
// after them follow that choice. The state is one unlocked global, which is why the calls belong
// on one thread.
struct RenderState {
    Backend* backend = nullptr;  // null: classic
    std::unique_ptr<Backend> gles2;
    std::string gles2Failure;
    Matrix4 projection = IdentityMatrix();
    // The modelview stack; the last entry is the current matrix. GL 1.1 guarantees 32
    // levels; the game uses two.
    std::vector<Matrix4> modelview{IdentityMatrix()};
};
RenderState Render;

constexpr std::size_t kStackDepth = 32;

// Looked up again on each call, so a switch of backend takes effect from the next call on.
Backend& Active()
{
    return Render.backend ? *Render.backend : ClassicBackend();
}

// The reference points into the vector, and a push may move its storage, so fetch it anew instead
// of keeping it.
Matrix4& Current()
{
    return Render.modelview.back();
}

}  // namespace

Api CurrentApi()
{
    return Render.backend ? Api::Gles2 : Api::Classic;
}

bool UseGles2(ProcLoader loader)
{
    Render.backend = nullptr;
    Render.gles2Failure.clear();
    // The new backend is built before reset destroys an earlier one. The raw pointer is already
    // null by then, so it can't point at the destroyed object.
    Render.gles2.reset(MakeGles2Backend(loader, Render.gles2Failure));
    // A null result leaves the pointer null, which is what selects classic.
    Render.backend = Render.gles2.get();
    return Render.backend != nullptr;
}

void UseClassic()
{
    // The backend leaves its GL objects alone when destroyed: their context may be gone.
    Render.backend = nullptr;
    Render.gles2.reset();
}

// The pointer reads straight from the stored string, so copy the text if it must outlive the next
// UseGles2.
const char* Gles2Failure()
{
    return Render.gles2Failure.c_str();
}

// The switches have no copy here: the active backend holds them and answers IsEnabled.
void Enable(Cap cap) { Active().SetEnabled(cap, true); }
void Disable(Cap cap) { Active().SetEnabled(cap, false); }
bool IsEnabled(Cap cap) { return Active().IsEnabled(cap); }
void BlendAdditive() { Active().BlendAdditive(); }
void DepthFunc(DepthCompare compare) { Active().DepthFunc(compare); }
void CullBackFaces() { Active().CullBackFaces(); }
void ClearColor(float r, float g, float b, float a) { Active().ClearColor(r, g, b, a); }
void ClearDepthStencil(double depth, int stencil) { Active().ClearDepthStencil(depth, stencil); }
void Clear() { Active().Clear(); }
void Viewport(int x, int y, int width, int height) { Active().Viewport(x, y, width, height); }
void Scissor(int x, int y, int width, int height) { Active().Scissor(x, y, width, height); }
void NiceHints() { Active().NiceHints(); }
void Finish() { Active().Finish(); }
void ReadPixels(int x, int y, int width, int height, std::uint8_t* rgb) { Active().ReadPixels(x, y, width, height, rgb); }
void Color(float r, float g, float b, float a) { Active().Color(r, g, b, a); }

void Material(const float ambient[4], const float diffuse[4], const float specular[4], float shininess)
{
    Active().Material(ambient, diffuse, specular, shininess);
}

void Light1(const float position[4], const float ambient[4], const float diffuse[4])
{
    // The matrix in force at this moment fixes the eye position: after Translate(0, 0, -5), a
    // light at (1, 2, 3, 1) lands at (1, 2, -2, 1). With w = 0 the translation drops out.
    const std::array<float, 4> eye = Transform(Current(), position);
    Active().Light1(position, eye.data(), ambient, diffuse);
}

void FogExp(const float colour[4], float density, float start, float end)
{
    Active().FogExp(colour, density, start, end);
}

void Perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    // Replaces the projection, so repeated calls don't accumulate.
    Render.projection = PerspectiveMatrix(fovyDegrees, aspect, zNear, zFar);
    Active().Perspective(fovyDegrees, aspect, zNear, zFar);
}

void LoadIdentity()
{
    Current() = IdentityMatrix();
    Active().LoadIdentity();
}

void PushMatrix()
{
    // A full stack leaves the matrix as it is, as GL does (with a stack overflow error).
    if (Render.modelview.size() < kStackDepth)
        Render.modelview.push_back(Current());
    Active().PushMatrix();
}

void PopMatrix()
{
    // The bottom entry is never popped, because Current() needs a last element.
    if (Render.modelview.size() > 1)
        Render.modelview.pop_back();
    Active().PopMatrix();
}

void Translate(float x, float y, float z)
{
    // Multiplying on the right makes the newest transform act on vertices first: after
    // Translate(1, 0, 0) and Rotate(90, 0, 0, 1), the vertex (1, 0, 0) turns to (0, 1, 0) and then
    // moves to (1, 1, 0).
    Current() = Multiply(Current(), TranslationMatrix(x, y, z));
    Active().Translate(x, y, z);
}

void Rotate(float degrees, float x, float y, float z)
{
    Current() = Multiply(Current(), RotationMatrix(degrees, x, y, z));
    Active().Rotate(degrees, x, y, z);
}

// Points into the top stack entry, so read it before the next push or pop.
const float* ModelviewMatrix() { return Current().data(); }
const float* ProjectionMatrix() { return Render.projection.data(); }

std::uint32_t CreateTexture() { return Active().CreateTexture(); }
void BindTexture(std::uint32_t name) { Active().BindTexture(name); }

void UploadTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels)
{
    Active().UploadTexture(width, height, format, pixels);
}

void TextureFilter(int glFilter) { Active().TextureFilter(glFilter); }
void DrawTriangles(const Mesh& mesh) { Active().DrawTriangles(mesh); }
void DrawQuad(const float corners[12], const float texCoords[8]) { Active().DrawQuad(corners, texCoords); }

}  // namespace render

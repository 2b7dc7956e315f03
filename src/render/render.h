// render.h: every drawing call the game makes, on classic GL 1.1 or on GLES 2 / WebGL 1.
//
// The calls mirror the fixed-function state the game was written against (switches that
// stay as they are left, a current colour, one light, exponential fog, sphere-mapped
// chrome, additive blending), so the drawing code reads as it always did. Two
// implementations sit behind them:
//   - classic: the GL 1.1 calls themselves, one for one (the picture is unchanged);
//   - GLES 2: the same state kept here and drawn with a small family of shaders, for
//     contexts without a fixed-function pipeline (WebGL 1, GLES 2).
// The matrices are kept here for both; the classic one also hands every matrix call to GL.
// Classic is in use until UseGles2 succeeds; the platform picks one right after it makes
// a context current. All calls need that context and run on its thread.
#pragma once

#include <cstdint>

namespace render {

enum class Api { Classic, Gles2 };

// The switches the game turns on and off (glEnable / glDisable / glIsEnabled).
enum class Cap {
    Blend,
    DepthTest,
    CullFace,
    Lighting,
    Light1,
    Texture2D,
    Fog,
    ColorMaterial,
    ScissorTest,
    SphereMap,  // sphere-map generation of both texture coordinates
};

enum class DepthCompare { Less, LessEqual };

// GL_LINEAR, the filter every texture is loaded with.
constexpr int kLinearFilter = 0x2601;

// Resolves a GL entry point by name (SDL_GL_GetProcAddress, eglGetProcAddress...).
using ProcLoader = void* (*)(const char* name);

// Which implementation draws. UseGles2 needs a current GLES 2 (or WebGL 1) context; it
// loads the entry points through `loader`, builds the shaders and returns false (staying
// classic) when any of that fails. UseClassic switches back; a new context starts with
// neither shaders nor buffers, so call UseGles2 again after making one.
Api CurrentApi();
bool UseGles2(ProcLoader loader);
void UseClassic();
// Why the last UseGles2 failed (empty after a success).
const char* Gles2Failure();

void Enable(Cap cap);
void Disable(Cap cap);
bool IsEnabled(Cap cap);

// glBlendFunc(GL_SRC_ALPHA, GL_ONE): the only blending the game uses.
void BlendAdditive();
void DepthFunc(DepthCompare compare);
void CullBackFaces();

void ClearColor(float r, float g, float b, float a);
void ClearDepthStencil(double depth, int stencil);
void Clear();  // colour and depth
void Viewport(int x, int y, int width, int height);
void Scissor(int x, int y, int width, int height);
// Waits until everything drawn is in the frame buffer.
void Finish();
// The frame buffer's pixels as packed RGB rows, bottom row first (as GL reads them).
void ReadPixels(int x, int y, int width, int height, std::uint8_t* rgb);
// The fixed state's hints (perspective correction NICEST, smooth shading): classic only.
void NiceHints();

// The current colour; with Cap::ColorMaterial on it is also the lit objects' ambient and
// diffuse reflectance.
void Color(float r, float g, float b, float a);
// Front material colours and shininess (glMaterialfv). Light 1's specular is black, so
// only ambient and diffuse ever show.
void Material(const float ambient[4], const float diffuse[4], const float specular[4], float shininess);
// Light 1: a position taken through the current modelview matrix, as GL does, and its
// ambient and diffuse colours.
void Light1(const float position[4], const float ambient[4], const float diffuse[4]);
// Exponential fog of this colour and density (the start and end are kept for classic GL,
// where they are set though exponential fog ignores them).
void FogExp(const float colour[4], float density, float start, float end);

// Matrices. Projection: set once from a perspective; modelview: the stack below.
void Perspective(double fovyDegrees, double aspect, double zNear, double zFar);
void LoadIdentity();
void PushMatrix();
void PopMatrix();
void Translate(float x, float y, float z);
void Rotate(float degrees, float x, float y, float z);
// The current modelview matrix, column-major (what glGetFloatv(GL_MODELVIEW_MATRIX) gives).
const float* ModelviewMatrix();
const float* ProjectionMatrix();

// Textures: GL texture names, so that the texture table holds the same names either way.
std::uint32_t CreateTexture();  // generated and bound
void BindTexture(std::uint32_t name);
enum class PixelFormat { Rgb, Rgba };
// Uploads level 0 of the bound texture as an opaque RGB picture (alpha is dropped, as
// the classic upload with three components does), rows packed without padding.
void UploadTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels);
void TextureFilter(int glFilter);  // min and mag, GL_LINEAR and the like

// One indexed triangle list from client-side arrays: 3 floats a vertex, 3 per normal
// (null: none, the object is unlit or blended), 2 per texture coordinate (null: none).
// Every index is below vertexCount.
struct Mesh {
    const float* positions = nullptr;
    const float* normals = nullptr;
    const float* texCoords = nullptr;
    int vertexCount = 0;
    const std::uint32_t* indices = nullptr;
    int indexCount = 0;
};
void DrawTriangles(const Mesh& mesh);

// One quad, corners in order (x, y, z each), with texture coordinates (u, v each) or none.
void DrawQuad(const float corners[12], const float texCoords[8]);

}  // namespace render

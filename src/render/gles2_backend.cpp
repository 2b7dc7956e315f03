// gles2_backend.cpp: the render calls on GLES 2 / WebGL 1: fixed-function state kept
// here, drawn through the shader family from streamed buffers.
#include "render/backend.h"

// Builds without the GLES 2 headers (the Windows one) have the classic pipeline only.
#if __has_include(<GLES2/gl2.h>)
#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>  // WebGL 1: the calls are linked directly
#else
// Has to come before the header: it then declares the function pointer types but no prototypes, so
// nothing links against a GLES library and each call goes through a loaded pointer.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "render/gles2_shaders.h"

namespace render {

namespace {

// Every GLES 2 entry point used here, resolved through the platform's loader.
#define NORVEX_GLES2_FUNCTIONS(X)                                                              \
    X(PFNGLENABLEPROC, glEnable) X(PFNGLDISABLEPROC, glDisable) X(PFNGLBLENDFUNCPROC, glBlendFunc) \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc) X(PFNGLCULLFACEPROC, glCullFace)                        \
    X(PFNGLCLEARCOLORPROC, glClearColor) X(PFNGLCLEARDEPTHFPROC, glClearDepthf)                \
    X(PFNGLCLEARSTENCILPROC, glClearStencil) X(PFNGLCLEARPROC, glClear)                        \
    X(PFNGLVIEWPORTPROC, glViewport) X(PFNGLSCISSORPROC, glScissor)                            \
    X(PFNGLGENTEXTURESPROC, glGenTextures) X(PFNGLBINDTEXTUREPROC, glBindTexture)              \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D) X(PFNGLTEXPARAMETERIPROC, glTexParameteri)            \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei) X(PFNGLGETSTRINGPROC, glGetString)                  \
    X(PFNGLCREATESHADERPROC, glCreateShader) X(PFNGLSHADERSOURCEPROC, glShaderSource)          \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) X(PFNGLGETSHADERIVPROC, glGetShaderiv)          \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)            \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) X(PFNGLUSEPROGRAMPROC, glUseProgram)    \
    X(PFNGLDELETESHADERPROC, glDeleteShader) X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) X(PFNGLUNIFORM1FPROC, glUniform1f)                      \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv) X(PFNGLUNIFORM4FVPROC, glUniform4fv)                  \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLGENBUFFERSPROC, glGenBuffers) X(PFNGLBINDBUFFERPROC, glBindBuffer)                  \
    X(PFNGLBUFFERDATAPROC, glBufferData) X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f) \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f) X(PFNGLDRAWELEMENTSPROC, glDrawElements)        \
    X(PFNGLFINISHPROC, glFinish) X(PFNGLREADPIXELSPROC, glReadPixels)

// Holds one pointer for each entry of the list above, null until Start fills it. The same list
// drives the loading, so a new GL call needs just one new entry there.
struct Gles2Functions {
#define NORVEX_DECLARE(type, name) type name = nullptr;
    NORVEX_GLES2_FUNCTIONS(NORVEX_DECLARE)
#undef NORVEX_DECLARE
};

// A linked shader program with its uniform locations. An id of 0 means the variant is not built
// yet. A location of -1 means the variant does not use that uniform, and GL ignores values sent to
// -1, so SetUniforms can send them without checking.
struct Program {
    GLuint id = 0;
    GLint modelview = -1, projection = -1, normalMatrix = -1, colour = -1;
    GLint ambientTerm = -1, diffuseTerm = -1, lightPosition = -1;
    GLint texture = -1, fogColour = -1, fogDensity = -1;
};

// Relies on SphereMap being the last enumerator; a capability added after it would index past the
// end of the caps array.
constexpr std::size_t kCaps = static_cast<std::size_t>(Cap::SphereMap) + 1;

// The defaults of a new GL context.
struct Gles2State {
    // Indexed by Cap. All start off, and SetEnabled is the only writer.
    std::array<bool, kCaps> caps{};
    std::array<float, 4> colour{1, 1, 1, 1};
    std::array<float, 4> materialAmbient{0.2f, 0.2f, 0.2f, 1};
    std::array<float, 4> materialDiffuse{0.8f, 0.8f, 0.8f, 1};
    // With w = 0 this is a direction, not a point: the light shines from straight behind the eye.
    std::array<float, 4> lightEyePosition{0, 0, 1, 0};
    std::array<float, 4> lightAmbient{0, 0, 0, 1};  // light 1, unlike light 0, starts dark
    std::array<float, 4> lightDiffuse{0, 0, 0, 1};
    std::array<float, 4> fogColour{0, 0, 0, 0};
    float fogDensity = 1.0f;
    // Copy of GL's binding, kept by BindTexture so that drawing and uploading need not query GL.
    GLuint boundTexture = 0;
    // Texture names that hold a picture; an empty texture draws as if texturing were off,
    // as in the classic pipeline, rather than black.
    std::vector<bool> filledTextures;
    // Indexed by the feature bits and filled by ProgramFor as variants are first needed.
    std::array<Program, kShaderVariants> programs{};
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    // Without this extension GLES 2 takes 8-bit and 16-bit indices only.
    bool wideIndices = false;  // OES_element_index_uint
    // This and shortIndices are scratch space, kept between draws so their storage is reused; the
    // contents mean nothing once a draw is done.
    std::vector<float> vertexData;
    std::vector<std::uint16_t> shortIndices;
};

constexpr float kSceneAmbient = 0.2f;  // the light model's default ambient

// Limits v to 0..1, as GL does with colours: 1.5 gives 1 and -0.2 gives 0. A NaN gives 0, because
// std::max returns its first argument when the comparison fails.
float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Records fixed-function state in state_ and turns it into a shader choice and uniforms at each
// draw; blending, depth, culling and scissor go to GL at once. Start must succeed before any other
// method is called, since the function pointers are null until then.
class Gles2 final : public Backend {
public:
    // Loads the entry points, then tests the context by building the richest shader variant, then
    // creates the two stream buffers. On false, `failure` says why and the object must not be
    // used.
    bool Start(ProcLoader loader, std::string& failure)
    {
#ifdef __EMSCRIPTEN__
// The functions are linked in, so their addresses are taken directly and the loader is not
// consulted.
#define NORVEX_FIND(name) reinterpret_cast<void*>(&::name)
#else
// A null loader finds nothing, so Start then fails at the first name in the list.
#define NORVEX_FIND(name) (loader ? loader(#name) : nullptr)
#endif
// The return leaves Start itself, so the first missing function ends the loading and is the one
// named in the message.
#define NORVEX_LOAD(type, name)                                                \
    gl_.name = reinterpret_cast<type>(NORVEX_FIND(name));                      \
    if (!gl_.name) {                                                           \
        failure = "no GLES 2 entry point " #name;                              \
        return false;                                                          \
    }
        NORVEX_GLES2_FUNCTIONS(NORVEX_LOAD)
#undef NORVEX_LOAD
#undef NORVEX_FIND
        static_cast<void>(loader);  // unused where the calls are linked directly
        // glGetString gives null when it fails, so the pointer is tested before strstr reads it.
        const char* extensions = reinterpret_cast<const char*>(gl_.glGetString(GL_EXTENSIONS));
        state_.wideIndices = extensions && std::strstr(extensions, "OES_element_index_uint");
        // The program with every feature shows whether this context compiles the family.
        if (!ProgramFor(kLit | kTextured | kSphereMap | kFogged, &failure))
            return false;
        gl_.glGenBuffers(1, &state_.vertexBuffer);
        gl_.glGenBuffers(1, &state_.indexBuffer);
        return true;
    }

    // Records the switch for every capability, but passes on only the four that GLES 2 knows.
    // Lighting, texturing, fog and the like are not valid names for glEnable there; Features and
    // SetUniforms read them from caps.
    void SetEnabled(Cap cap, bool on) override
    {
        state_.caps[static_cast<std::size_t>(cap)] = on;
        switch (cap) {
        case Cap::Blend: Switch(GL_BLEND, on); break;
        case Cap::DepthTest: Switch(GL_DEPTH_TEST, on); break;
        case Cap::CullFace: Switch(GL_CULL_FACE, on); break;
        case Cap::ScissorTest: Switch(GL_SCISSOR_TEST, on); break;
        default: break;  // kept here, read when drawing
        }
    }

    // Answers from the record without asking GL, which is right only while all switching goes
    // through SetEnabled.
    bool IsEnabled(Cap cap) override { return state_.caps[static_cast<std::size_t>(cap)]; }
    void BlendAdditive() override { gl_.glBlendFunc(GL_SRC_ALPHA, GL_ONE); }
    void DepthFunc(DepthCompare compare) override { gl_.glDepthFunc(compare == DepthCompare::Less ? GL_LESS : GL_LEQUAL); }
    void CullBackFaces() override { gl_.glCullFace(GL_BACK); }
    void ClearColor(float r, float g, float b, float a) override { gl_.glClearColor(r, g, b, a); }

    // GLES 2 takes the clear depth as a float, hence the cast. The values wait in GL until a clear
    // uses them.
    void ClearDepthStencil(double depth, int stencil) override
    {
        gl_.glClearDepthf(static_cast<float>(depth));
        gl_.glClearStencil(stencil);
    }

    // As in GL, an enabled scissor test limits the cleared area.
    void Clear() override { gl_.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
    void Viewport(int x, int y, int width, int height) override { gl_.glViewport(x, y, width, height); }
    void Scissor(int x, int y, int width, int height) override { gl_.glScissor(x, y, width, height); }
    void NiceHints() override {}  // shaders interpolate smoothly and with perspective anyway
    void Finish() override { gl_.glFinish(); }

    // Reads RGBA into a temporary and copies three bytes of every four into `rgb`, which must hold
    // width * height * 3 bytes. A 2 by 2 read takes 16 bytes and hands back 12. An empty size
    // leaves `rgb` untouched.
    void ReadPixels(int x, int y, int width, int height, std::uint8_t* rgb) override
    {
        // GLES 2 promises only RGBA reads.
        if (width <= 0 || height <= 0)
            return;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        // RGBA rows are always a multiple of 4 bytes, so this alignment adds no padding and the
        // buffer size above is exact.
        gl_.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl_.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (std::size_t i = 0; i < rgba.size() / 4; ++i)
            std::memcpy(rgb + i * 3, &rgba[i * 4], 3);
    }

    void Color(float r, float g, float b, float a) override
    {
        // The classic pipeline we match (Mesa's) copies the colour into the material only
        // when the colour changes, not when tracking is switched on: a white object drawn
        // first, while the colour is still the initial white, keeps the material's own
        // ambient. Doing the same keeps the two renderers' pictures alike.
        const std::array<float, 4> colour{Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)};
        // Compared after clamping and before the old colour is overwritten: a red of 2 after a red
        // of 1 counts as no change.
        const bool changed = colour != state_.colour;
        state_.colour = colour;
        if (changed && state_.caps[static_cast<std::size_t>(Cap::ColorMaterial)])
            TrackColour();
    }

    void Material(const float ambient[4], const float diffuse[4], const float*, float) override
    {
        // While the colour is tracked it owns ambient and diffuse; GL ignores these then.
        // Specular needs a specular light, and light 1 has none.
        if (state_.caps[static_cast<std::size_t>(Cap::ColorMaterial)])
            return;
        // Stored unclamped; SetUniforms uses the values as they are, apart from clamping the
        // alpha.
        std::copy(ambient, ambient + 4, state_.materialAmbient.begin());
        std::copy(diffuse, diffuse + 4, state_.materialDiffuse.begin());
    }

    void Light1(const float*, const float eyePosition[4], const float ambient[4], const float diffuse[4]) override
    {
        // The position is already in eye space, so later matrix changes do not move the light. To
        // follow a moved view, Light1 must be called again.
        std::copy(eyePosition, eyePosition + 4, state_.lightEyePosition.begin());
        std::copy(ambient, ambient + 4, state_.lightAmbient.begin());
        std::copy(diffuse, diffuse + 4, state_.lightDiffuse.begin());
    }

    // Start and end are dropped because exponential fog depends on the density alone.
    void FogExp(const float colour[4], float density, float, float) override
    {
        for (int i = 0; i < 4; ++i)
            state_.fogColour[static_cast<std::size_t>(i)] = Clamp01(colour[i]);
        state_.fogDensity = density;
    }

    // The front end keeps the matrices; they are read when drawing.
    void Perspective(double, double, double, double) override {}
    void LoadIdentity() override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void Translate(float, float, float) override {}
    void Rotate(float, float, float, float) override {}

    std::uint32_t CreateTexture() override
    {
        GLuint name = 0;
        gl_.glGenTextures(1, &name);
        // Goes through the method rather than GL directly so that boundTexture follows. Until
        // UploadTexture fills it, the new texture draws as if texturing were off.
        BindTexture(name);
        return name;
    }

    void BindTexture(std::uint32_t name) override
    {
        gl_.glBindTexture(GL_TEXTURE_2D, name);
        // UploadTexture and TextureShows look up filledTextures by this name, so a bind that
        // skipped it would mark or test the wrong texture.
        state_.boundTexture = name;
    }

    void UploadTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels) override
    {
        // Three components, as the classic upload keeps: a picture's alpha never shows.
        std::vector<std::uint8_t> rgb;
        // Drops the alpha by copying: pixel 1 goes from bytes 4 to 6 of the source to bytes 3 to 5
        // of `rgb`. GLES 2 does not convert between formats, so data and internal format must both
        // be GL_RGB.
        if (pixels && format == PixelFormat::Rgba && width > 0 && height > 0) {
            const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            rgb.resize(count * 3);
            for (std::size_t i = 0; i < count; ++i)
                std::memcpy(&rgb[i * 3], &pixels[i * 4], 3);
            // `rgb` is declared outside this block so that it outlives the upload below, which
            // copies the data.
            pixels = rgb.data();
        }
        // RGB rows are packed, and a width of 5 gives 15 bytes; an alignment of 4 would make GL
        // look for the next row at byte 16.
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        // WebGL 1 and GLES 2 sample a picture whose sides are not powers of two only when
        // clamped; power-of-two ones keep GL's repeat, which the font's top row relies on.
        const bool powerOfTwo = width > 0 && height > 0 && (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
        // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299
        // is 296. Wrapping belongs to the texture, so it is set with each upload.
        const GLint wrap = powerOfTwo ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Grows the list to reach this name, with the names in between marked empty: name 5 in an
        // empty list makes six entries.
        if (state_.filledTextures.size() <= state_.boundTexture)
            state_.filledTextures.resize(state_.boundTexture + 1, false);
        // Uploading again with a zero side marks the texture empty once more.
        state_.filledTextures[state_.boundTexture] = width > 0 && height > 0;
    }

    void TextureFilter(int glFilter) override
    {
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    }

    // Draws with the state as it is now: Features picks the variant, ProgramFor supplies it,
    // SetUniforms sends matrices and colours, and StreamVertices copies the arrays into the vertex
    // buffer. The mesh's memory is not needed after the call.
    void DrawTriangles(const Mesh& mesh) override
    {
        // Also protects the conversions to std::size_t below, where a negative count would become
        // huge.
        if (mesh.indexCount <= 0 || mesh.vertexCount <= 0)
            return;
        // No place for an error text is passed, so a variant that cannot be built just leaves the
        // mesh undrawn.
        const Program* program = ProgramFor(Features(mesh), nullptr);
        if (!program)
            return;
        SetUniforms(*program);
        StreamVertices(mesh);

        gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state_.indexBuffer);
        const auto count = static_cast<std::size_t>(mesh.indexCount);
        // Indices run from 0 to vertexCount - 1, so 65536 vertices still fit: the highest index is
        // 65535, the largest 16-bit value.
        if (mesh.vertexCount <= 65536) {
            state_.shortIndices.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                state_.shortIndices[i] = static_cast<std::uint16_t>(mesh.indices[i]);
            gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 2), state_.shortIndices.data(),
                             GL_STREAM_DRAW);
            // With an index buffer bound, the last argument is a byte offset into it, so nullptr
            // means its start.
            gl_.glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
        } else if (state_.wideIndices) {
            gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 4), mesh.indices, GL_STREAM_DRAW);
            gl_.glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }

    // Wraps the four corners in a Mesh and takes the same path as any model, so quads obey the
    // same lighting, fog and texture state. `texCoords` may be null, as for a plain quad.
    void DrawQuad(const float corners[12], const float texCoords[8]) override
    {
        // Split along the 0-2 diagonal, as GL splits a quad.
        static const std::uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
        // The mesh only borrows the caller's arrays, which is enough because DrawTriangles copies
        // them before it returns.
        Mesh quad;
        quad.positions = corners;
        quad.texCoords = texCoords;
        quad.vertexCount = 4;
        quad.indices = kQuadIndices;
        quad.indexCount = 6;
        DrawTriangles(quad);
    }

private:
    // Changes GL only; SetEnabled has already updated the record, and calling this alone would put
    // the two out of step.
    void Switch(GLenum cap, bool on)
    {
        if (on)
            gl_.glEnable(cap);
        else
            gl_.glDisable(cap);
    }

    bool On(Cap cap) const { return state_.caps[static_cast<std::size_t>(cap)]; }

    // Does what GL's colour material does for ambient and diffuse: both take the current colour,
    // alpha included. Color calls this only while tracking is on.
    void TrackColour()
    {
        state_.materialAmbient = state_.colour;
        state_.materialDiffuse = state_.colour;
    }

    // The range check comes first because a name that was never uploaded may lie beyond the end of
    // filledTextures.
    bool TextureShows() const
    {
        return On(Cap::Texture2D) && state_.boundTexture < state_.filledTextures.size() &&
               state_.filledTextures[state_.boundTexture];
    }

    // Turns the recorded switches into the bit set that selects a shader variant. Sphere mapping
    // counts only with a visible texture, as it does nothing but make texture coordinates. The
    // mesh is not consulted: one without texture coordinates still draws textured, with the
    // constant (0, 0).
    unsigned Features(const Mesh&) const
    {
        unsigned features = 0;
        if (On(Cap::Lighting))
            features |= kLit;
        if (TextureShows()) {
            features |= kTextured;
            if (On(Cap::SphereMap))
                features |= kSphereMap;
        }
        if (On(Cap::Fog))
            features |= kFogged;
        return features;
    }

    // Returns the shader, or 0 after deleting a failed one. `failure` may be null, in which case
    // the log is not fetched.
    GLuint Compile(GLenum type, const std::string& source, std::string* failure)
    {
        const GLuint shader = gl_.glCreateShader(type);
        const GLchar* text = source.c_str();
        gl_.glShaderSource(shader, 1, &text, nullptr);
        gl_.glCompileShader(shader);
        GLint ok = GL_FALSE;
        gl_.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == GL_TRUE)
            return shader;
        if (failure) {
            // GL cuts a longer log to fit and ends it with a zero; clearing the array first keeps
            // it a valid string even when GL writes nothing.
            char log[512] = {};
            gl_.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            *failure = std::string("shader does not compile: ") + log;
        }
        gl_.glDeleteShader(shader);
        return 0;
    }

    // Returns the variant for these bits, building it on first use and reusing it from then on.
    // `features` indexes the array unchecked, so it must stay below kShaderVariants. The pointer
    // leads into state_ and is valid as long as this object.
    const Program* ProgramFor(unsigned features, std::string* failure)
    {
        Program& program = state_.programs[features];
        if (program.id)
            return &program;
        const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexShaderSource(features), failure);
        // A failed vertex shader skips the fragment shader, so `failure` keeps the first error.
        const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(features), failure) : 0;
        if (!fragment) {
            if (vertex)
                gl_.glDeleteShader(vertex);
            return nullptr;
        }
        const GLuint id = gl_.glCreateProgram();
        gl_.glAttachShader(id, vertex);
        gl_.glAttachShader(id, fragment);
        // Attribute positions take effect at linking, so these calls must precede it. Fixing the
        // same numbers in every program lets StreamVertices set up the arrays without knowing
        // which one is in use.
        gl_.glBindAttribLocation(id, kPositionAttribute, "aPosition");
        gl_.glBindAttribLocation(id, kNormalAttribute, "aNormal");
        gl_.glBindAttribLocation(id, kTexCoordAttribute, "aTexCoord");
        gl_.glLinkProgram(id);
        // An attached shader is only marked for deletion, so the program keeps working and GL
        // frees the shaders along with it.
        gl_.glDeleteShader(vertex);
        gl_.glDeleteShader(fragment);
        GLint ok = GL_FALSE;
        gl_.glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            if (failure) {
                char log[512] = {};
                gl_.glGetProgramInfoLog(id, sizeof log, nullptr, log);
                *failure = std::string("shaders do not link: ") + log;
            }
            return nullptr;
        }
        // Set only after a good link. A variant that fails keeps id 0 and is tried again the next
        // time it is asked for.
        program.id = id;
        program.modelview = gl_.glGetUniformLocation(id, "uModelview");
        program.projection = gl_.glGetUniformLocation(id, "uProjection");
        program.normalMatrix = gl_.glGetUniformLocation(id, "uNormalMatrix");
        program.colour = gl_.glGetUniformLocation(id, "uColour");
        program.ambientTerm = gl_.glGetUniformLocation(id, "uAmbientTerm");
        program.diffuseTerm = gl_.glGetUniformLocation(id, "uDiffuseTerm");
        program.lightPosition = gl_.glGetUniformLocation(id, "uLightPosition");
        program.texture = gl_.glGetUniformLocation(id, "uTexture");
        program.fogColour = gl_.glGetUniformLocation(id, "uFogColour");
        program.fogDensity = gl_.glGetUniformLocation(id, "uFogDensity");
        return &program;
    }

    // Sends the whole recorded state at every draw. Each GL program keeps its own uniform values,
    // so one that was last used earlier would otherwise draw with old matrices or colours.
    void SetUniforms(const Program& program)
    {
        // Must come first, because the glUniform calls write to the program in use.
        gl_.glUseProgram(program.id);
        const float* modelview = ModelviewMatrix();
        // GLES 2 accepts only GL_FALSE for the transpose argument, so the matrices must already be
        // stored column by column.
        gl_.glUniformMatrix4fv(program.modelview, 1, GL_FALSE, modelview);
        gl_.glUniformMatrix4fv(program.projection, 1, GL_FALSE, ProjectionMatrix());
        // The game only turns and moves, so the upper 3x3 is its own inverse transpose.
        const float normalMatrix[9] = {modelview[0], modelview[1], modelview[2], modelview[4], modelview[5],
                                       modelview[6], modelview[8], modelview[9], modelview[10]};
        // The nine values are the first three of each of the first three columns. Elements 12 to
        // 14, the translation, are left out because moving an object does not turn its normals.
        gl_.glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, normalMatrix);

        // Lit: the material's alpha; unlit: the current colour.
        std::array<float, 4> colour = state_.colour;
        // Works out the products of material and light once per draw, leaving the shader the parts
        // that vary over the surface.
        if (On(Cap::Lighting)) {
            const bool light = On(Cap::Light1);
            float ambient[3];
            float diffuse[3];
            for (std::size_t i = 0; i < 3; ++i) {
                // The scene's ambient applies even with light 1 off. With the default material,
                // 0.2 * 0.2 gives 0.04, and light 1's initial black adds nothing.
                ambient[i] = state_.materialAmbient[i] * kSceneAmbient +
                             (light ? state_.materialAmbient[i] * state_.lightAmbient[i] : 0.0f);
                // Without light 1 there is no diffuse light at all, so a lit object shows its
                // ambient part alone.
                diffuse[i] = light ? state_.materialDiffuse[i] * state_.lightDiffuse[i] : 0.0f;
            }
            gl_.glUniform3fv(program.ambientTerm, 1, ambient);
            gl_.glUniform3fv(program.diffuseTerm, 1, diffuse);
            gl_.glUniform4fv(program.lightPosition, 1, state_.lightEyePosition.data());
            // GL takes a lit vertex's alpha from the diffuse material, not from the current
            // colour. The two agree once a colour has been tracked.
            colour[3] = Clamp01(state_.materialDiffuse[3]);
        }
        gl_.glUniform4fv(program.colour, 1, colour.data());
        // Texture unit 0 is GL's initial active unit and nothing in this class selects another, so
        // BindTexture always binds there.
        gl_.glUniform1i(program.texture, 0);
        gl_.glUniform4fv(program.fogColour, 1, state_.fogColour.data());
        gl_.glUniform1f(program.fogDensity, state_.fogDensity);
    }

    // Positions, normals and texture coordinates one after the other in one buffer;
    // what the mesh lacks comes from a constant attribute (GL's current normal and
    // texture coordinate).
    void StreamVertices(const Mesh& mesh)
    {
        const auto n = static_cast<std::size_t>(mesh.vertexCount);
        std::vector<float>& data = state_.vertexData;
        // Replaces the previous draw's contents but keeps the storage. `positions` is required,
        // unlike the other two arrays.
        data.assign(mesh.positions, mesh.positions + n * 3);
        const std::size_t normalsAt = data.size();
        if (mesh.normals)
            data.insert(data.end(), mesh.normals, mesh.normals + n * 3);
        // Offsets are counted in floats. Four vertices with normals have positions at 0, normals
        // at 12 and texture coordinates at 24, which is byte 96; without normals the texture
        // coordinates start at 12.
        const std::size_t texCoordsAt = data.size();
        if (mesh.texCoords)
            data.insert(data.end(), mesh.texCoords, mesh.texCoords + n * 2);

        gl_.glBindBuffer(GL_ARRAY_BUFFER, state_.vertexBuffer);
        // Must run with vertexBuffer bound, as must the pointer calls below, which remember the
        // buffer bound at the time they are made.
        gl_.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                         GL_STREAM_DRAW);
        gl_.glEnableVertexAttribArray(kPositionAttribute);
        gl_.glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        if (mesh.normals) {
            gl_.glEnableVertexAttribArray(kNormalAttribute);
            gl_.glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, 0, Offset(normalsAt));
        } else {
            // An enabled array stays enabled from draw to draw, so it has to be switched off here
            // or GL would read an earlier mesh's layout.
            gl_.glDisableVertexAttribArray(kNormalAttribute);
            gl_.glVertexAttrib3f(kNormalAttribute, 0.0f, 0.0f, 1.0f);
        }
        if (mesh.texCoords) {
            gl_.glEnableVertexAttribArray(kTexCoordAttribute);
            gl_.glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0, Offset(texCoordsAt));
        } else {
            // Switched off for the same reason as the normals; the constant then serves every
            // vertex.
            gl_.glDisableVertexAttribArray(kTexCoordAttribute);
            gl_.glVertexAttrib2f(kTexCoordAttribute, 0.0f, 0.0f);
        }
    }

    // Turns a position counted in floats into the byte offset that GL expects in pointer form
    // while a buffer is bound: 12 floats become 48. The result must never be dereferenced.
    static const void* Offset(std::size_t floats)
    {
        return reinterpret_cast<const void*>(floats * sizeof(float));
    }

    Gles2Functions gl_;
    Gles2State state_;
};

}  // namespace

// The caller owns the returned object. The context must be current here, since Start already
// compiles shaders and creates buffers. If Start fails, the unique_ptr deletes the half-made
// backend and `failure` holds the reason.
Backend* MakeGles2Backend(ProcLoader loader, std::string& failure)
{
    auto backend = std::make_unique<Gles2>();
    if (!backend->Start(loader, failure))
        return nullptr;
    // Gives up ownership only after Start has succeeded.
    return backend.release();
}

}  // namespace render

#else

namespace render {

// Fails in the same way as a context that cannot run the shaders, null plus a reason, so callers
// need no separate case for such builds.
Backend* MakeGles2Backend(ProcLoader, std::string& failure)
{
    failure = "this build has no GLES 2 renderer";
    return nullptr;
}

}  // namespace render

#endif

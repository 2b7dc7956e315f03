// renderer_compare_test.cpp: the GLES 2 renderer draws what the classic GL 1.1 one draws.
//
// Each scene is drawn twice, in two child processes (one context kind each): on a GL 1.1
// context with the classic calls and on a GLES 2 context with the shaders. The pictures
// must agree within the renderers' tolerance: mean difference at most 2 levels a channel
// and 99.9% of the pixels within 8.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "image/texture_table.h"
#include "model/camera_pose.h"
#include "model/model.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"
#include "render/picture_diff.h"
#include "render/render.h"

namespace {

// A picture for the table: rings of colour for the chrome (a sphere map shows them as
// bands), squares for everything else; `size` 0 leaves the texture without a picture.
std::int32_t AddTexture(int size, bool rings)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size * size * 3));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &rgb[static_cast<std::size_t>((y * size + x) * 3)];
            if (rings) {
                const float d = std::hypot(float(x - size / 2), float(y - size / 2));
                const int band = int(d / 6.0f) % 3;
                p[0] = std::uint8_t(band == 0 ? 240 : 60);
                p[1] = std::uint8_t(band == 1 ? 220 : 40);
                p[2] = std::uint8_t(band == 2 ? 255 : 80);
            } else {
                const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
                p[0] = std::uint8_t(dark ? 40 : 250);
                p[1] = std::uint8_t(dark ? 90 : 240);
                p[2] = std::uint8_t(dark ? 30 : 200);
            }
        }
    const std::int32_t index = TextureTable.count++;
    TextureTable.glNames[static_cast<std::size_t>(index)] = render::CreateTexture();
    render::UploadTexture(size, size, render::PixelFormat::Rgb, size > 0 ? rgb.data() : nullptr);
    render::TextureFilter(render::kLinearFilter);
    return index;
}

// A sphere of `radius` around the origin, outward faces counter-clockwise, with normals
// and texture coordinates.
MeshObject Sphere(float radius, bool textured)
{
    constexpr int kStacks = 16;
    constexpr int kSlices = 24;
    MeshObject o;
    for (int i = 0; i <= kStacks; ++i) {
        const double theta = M_PI * i / kStacks;
        for (int j = 0; j <= kSlices; ++j) {
            const double phi = 2 * M_PI * j / kSlices;
            const float n[3] = {float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)),
                                float(-std::sin(theta) * std::sin(phi))};
            for (float c : n) {
                o.vertices.push_back(c * radius);
                o.normals.push_back(c);
            }
            o.texCoords.push_back(float(j) / kSlices * 2.0f);
            o.texCoords.push_back(float(i) / kStacks * 2.0f);
        }
    }
    for (int i = 0; i < kStacks; ++i)
        for (int j = 0; j < kSlices; ++j) {
            const std::uint32_t a = std::uint32_t(i * (kSlices + 1) + j);
            const std::uint32_t b = a + kSlices + 1;
            for (std::uint32_t v : {a, b, a + 1, a + 1, b, b + 1})
                o.indices.push_back(v);
        }
    o.vertexCount = std::int32_t(o.vertices.size() / 3);
    o.faceCount = std::int32_t(o.indices.size() / 3);
    o.texCoordCount = textured ? o.vertexCount : 0;
    o.textured = textured;
    o.savedVertices = o.vertices;
    return o;
}

Material Colour(float r, float g, float b, std::int32_t texture = 0)
{
    Material m;
    m.SetDiffuse(r, g, b, 1.0f);
    m.textureIndex = texture;
    return m;
}

// One model of one sphere at (x, y, z).
Model Ball(float x, float y, float z, float radius, const Material& material, bool textured)
{
    Model model;
    model.objects.push_back(Sphere(radius, textured));
    model.materials.push_back(material);
    model.position = Vector3(x, y, z);
    return model;
}

void Light()
{
    const float position[4] = {0.0f, 200.0f, 200.0f, 1.0f};
    const float grey[4] = {0.8f, 0.8f, 0.8f, 0.8f};
    render::Light1(position, grey, grey);
    render::Enable(render::Cap::Light1);
    render::Enable(render::Cap::Lighting);
}

void Fog()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    render::FogExp(white, 0.001f, 100.0f, 200.0f);
    render::Enable(render::Cap::Fog);
}

// The scenes. The camera looks down -z from the origin unless a scene turns it.
void LitTexturedScene()
{
    const std::int32_t squares = AddTexture(64, false);
    Light();
    Model ball = Ball(-40, 10, -300, 90, Colour(0.9f, 0.6f, 0.3f, squares), true);
    ball.SetRotation(20, 35, 0);
    ball.DrawModel();
    Ball(90, -40, -260, 40, Colour(0.3f, 0.8f, 0.5f), false).DrawModel();
}

void ChromeScene()
{
    const std::int32_t rings = AddTexture(64, true);
    Light();
    for (float x : {-110.0f, 0.0f, 110.0f}) {
        Model chrome = Ball(x, 30 - std::fabs(x) * 0.5f, -320, 55, Colour(1, 1, 1, rings), false);
        chrome.objects[0].envMapped = true;
        chrome.DrawModel();
    }
}

void FogFarAwayScene()
{
    Light();
    Fog();
    CameraPose.pitch = -10.0f;
    CameraPose.yaw = 15.0f;
    const float depths[] = {300, 900, 1800, 3000, 4500};
    for (int i = 0; i < 5; ++i) {
        const float z = -depths[i];
        Ball(-z * 0.25f * (i % 2 ? 1.0f : -1.0f), -z * 0.1f, z, 40 + depths[i] * 0.08f,
             Colour(0.2f + 0.15f * float(i), 0.4f, 0.9f - 0.15f * float(i)), false)
            .DrawModel();
    }
    CameraPose = CameraPoseState{};
}

void BlendedAndMaskedScene()
{
    Light();
    Fog();
    Ball(0, 0, -400, 120, Colour(0.8f, 0.8f, 0.2f), false).DrawModel();
    // A mask in front of the ball hides nothing: masked objects are not drawn.
    Model masked = Ball(0, 0, -200, 60, Colour(1, 0, 0), false);
    masked.materials[0].isMask = true;
    masked.DrawModel();
    // A glow half inside the ball, depth-tested, and one that ignores depth.
    Model glow = Ball(-60, 40, -330, 80, Colour(0.2f, 0.3f, 0.9f), false);
    glow.objects[0].blended = true;
    glow.objects[0].noDepthTest = false;
    glow.DrawModel();
    Model halo = Ball(90, -50, -450, 90, Colour(0.7f, 0.2f, 0.2f), false);
    halo.objects[0].blended = true;
    halo.DrawModel();
}

void OverlayScene()
{
    const std::int32_t squares = AddTexture(64, false);
    BeginOverlay();
    OverlayQuad picture;
    picture.plain = false;
    picture.texture = squares;
    picture.red = picture.green = picture.blue = 0.5f;
    picture.alpha = 1.0f;
    picture.Draw(-0.5f, -0.5f, 0.1f, 0.3f);
    OverlayQuad wash;
    wash.blend = true;
    wash.red = 0.1f;
    wash.green = 0.6f;
    wash.blue = 0.3f;
    wash.alpha = 0.5f;
    wash.Draw(-0.2f, -0.4f, 0.45f, 0.45f);
    TextPrinter printer;
    printer.fontTexture = squares;
    printer.SetColour(1.0f, 0.5f, 0.0f, 0.8f);
    printer.Print(-0.45f, 0.35f, "score 1234", 3.0f, 0.7f);
}

// A texture whose file gave no picture: drawn as if untextured, by both renderers.
void EmptyTextureScene()
{
    const std::int32_t empty = AddTexture(0, false);
    Light();
    Ball(0, 0, -300, 100, Colour(0.6f, 0.9f, 0.4f, empty), true).DrawModel();
}

// The picture one renderer draws of `scene`, from a child process with a fresh context.
std::vector<std::uint8_t> Draw(bool gles2, void (*scene)())
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        HeadlessUseGles2(gles2);
        CreateGameWindow("norvex", HeadlessWidth, HeadlessHeight);
        std::vector<std::uint8_t> pixels;
        if (HeadlessWindowOpen() && HeadlessGles2Ready() == gles2) {
            render::Clear();
            render::LoadIdentity();
            scene();
            pixels = HeadlessReadPixels();
        }
        std::size_t done = 0;
        while (done < pixels.size()) {
            const ssize_t n = ::write(fds[1], pixels.data() + done, pixels.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(done == pixels.size() ? 0 : 1);
    }
    ::close(fds[1]);
    std::vector<std::uint8_t> pixels;
    std::uint8_t buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        pixels.insert(pixels.end(), buffer, buffer + n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return pixels;
}

// Keeps a picture where a failing comparison can be looked at.
std::string SavePpm(const std::vector<std::uint8_t>& rgb, const std::string& name)
{
    const std::string path = ::testing::TempDir() + name + ".ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fprintf(f, "P6 %d %d 255\n", HeadlessWidth, HeadlessHeight);
        std::fwrite(rgb.data(), 1, rgb.size(), f);
        std::fclose(f);
    }
    return path;
}

struct Scene {
    const char* name;
    void (*draw)();
    std::size_t minimumShown;  // pixels the classic picture must show beyond the background
};

const Scene kScenes[] = {
    {"lit_textured", LitTexturedScene, 30000},
    {"chrome", ChromeScene, 20000},
    {"fog_far_away", FogFarAwayScene, 10000},
    {"blended_and_masked", BlendedAndMaskedScene, 40000},
    {"overlays_and_text", OverlayScene, 40000},
    {"empty_texture", EmptyTextureScene, 20000},
};

class RendererCompare : public ::testing::TestWithParam<Scene> {};

TEST_P(RendererCompare, Gles2DrawsWhatClassicDraws)
{
    const Scene& scene = GetParam();
    const std::vector<std::uint8_t> classic = Draw(false, scene.draw);
    const std::vector<std::uint8_t> gles2 = Draw(true, scene.draw);
    ASSERT_EQ(classic.size(), std::size_t(HeadlessWidth * HeadlessHeight * 3)) << "no classic picture";
    ASSERT_EQ(gles2.size(), classic.size()) << "no GLES 2 picture";
    EXPECT_GE(PixelsUnlikeCorner(classic), scene.minimumShown) << "the scene shows too little to compare";
    const PictureDiff diff = ComparePictures(classic, gles2);
    EXPECT_TRUE(CloseEnough(diff)) << scene.name << ": mean " << diff.meanLevels << " levels, "
                                   << diff.farShare * 100 << "% of pixels more than 8 off, largest "
                                   << diff.largest << "; pictures: "
                                   << SavePpm(classic, std::string(scene.name) + "-gl11") << " "
                                   << SavePpm(gles2, std::string(scene.name) + "-gles2");
}

INSTANTIATE_TEST_SUITE_P(Scenes, RendererCompare, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace

// preview_main.cpp: norvex-preview, pictures of the game data without playing the game.
//
//     norvex-preview GAMEDIR play OUT.png [--frames N] [--left A:B] [--right A:B] [--length L]
//                    [--camera X,Y,Z,PITCH,YAW]
//     norvex-preview GAMEDIR menu OUT.png
//     norvex-preview GAMEDIR scores OUT.png
//
// `play` drives a snake along a scripted path (2 units a frame, turning 2 degrees a frame
// while a key is held) and draws the arena, head, body, apples and score from the chase
// camera, the way the play screen does; `menu` and `scores` draw the title picture with
// the menu items or the starting highscore table. It renders on the headless platform,
// so it needs no display.
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "image/texture_table.h"
#include "model/camera_pose.h"
#include "model/model.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"

namespace {

// Renders one still picture of the game's data and writes it as a PNG. main reads the options,
// enters the game directory, opens the headless window, loads models and textures, and hands over
// to one of three drawing functions before reading the pixels back. DrawPlay first simulates the
// head's path frame by frame, then draws only the final state, placing the body from the recorded
// trail. The drawing functions rely on shared globals (Printer, BackgroundQuads, CameraPose), so
// the font and background textures must be loaded before them.
constexpr float kRadians = 3.14159265f / 180.0f;

struct Options {
    std::string mode, out;
    int frames = 120;
    // The range -1 to -1 is empty, so a key that isn't given on the command line is never held.
    int leftFrom = -1, leftTo = -1, rightFrom = -1, rightTo = -1;
    int length = 10;
    bool ownCamera = false;
    float camera[5] = {};  // x, y, z, pitch, yaw
};

void Background()
{
    // The menu's background: four half-bright quarters.
    const float corners[4][4] = {{-0.5f, 0, 0, 0.5f}, {0, 0, 0.5f, 0.5f}, {-0.5f, -0.5f, 0, 0}, {0, -0.5f, 0.5f, 0}};
    for (int i : {2, 3, 0, 1}) {
        BeginOverlay();
        OverlayQuad& q = BackgroundQuads[static_cast<std::size_t>(i)];
        q.plain = false;
        q.blend = false;
        q.red = q.green = q.blue = 0.5f;
        q.alpha = 1.0f;
        q.Draw(corners[i][0], corners[i][1], corners[i][2], corners[i][3]);
    }
}

void DrawMenu()
{
    Background();
    const char* items[3] = {"start game", "highscore", "quit"};
    const float pulse = 0.7f;
    for (int i = 0; i < 3; ++i) {
        const bool selected = i == 0;
        Printer.SetColour(1, 1, selected ? 0.0f : 1.0f, 1);
        // With the pulse frozen at 0.7 the selected item starts at -0.2 - 0.175 = -0.375, a little
        // left of the others at -0.35.
        const float x = selected ? -0.2f - 0.25f * pulse : -0.35f;
        Printer.Print(x, 0.3f - 0.15f * i, items[i], 4.0f, selected ? pulse : 0.7f);
    }
}

void DrawScores()
{
    Background();
    // Read as text despite its extension, and relative to the game directory that main has
    // entered. If it can't be opened, no lines are collected and only the background appears.
    std::ifstream in("Data/unit.3ds");
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '/') lines.push_back(line);
    const float p = 0.7f;
    // Lines come in pairs, name then score, and the test needs both: 7 lines give 3 entries, and
    // the odd last line is dropped.
    for (int i = 0; i < 10 && 2 * i + 1 < static_cast<int>(lines.size()); ++i) {
        // Fades from pure green for the first entry to (0.9, 0.1, 0) for the tenth.
        Printer.SetColour(i * 0.1f, (10 - i) * 0.1f, 0, 1);
        std::istringstream name(lines[2 * i]);
        std::string word;
        // Only the first word of the name line is printed.
        name >> word;
        Printer.Print(-0.35f - 0.16666667f * p, 0.42f - 0.07f * i, word.c_str(), 3.0f, p);
        Printer.Print(0.1f - 0.16666667f * p, 0.42f - 0.07f * i, lines[2 * i + 1].c_str(), 3.0f, p);
    }
}

struct Sample {
    float x, z, heading;
};

void DrawPlay(const Options& o, std::vector<std::unique_ptr<Model>>& frames, Model& arena, Model& head,
              std::vector<std::unique_ptr<Model>>& segments, std::vector<std::unique_ptr<Model>>& apples)
{
    // Simulate the head's path.
    std::vector<Sample> trail;
    // Heading 180 points along +z: cos is -1, so each frame adds 2 to z, and 120 straight frames
    // end at z = 240.
    float x = 0, z = 0, heading = 180, blend = 0;
    // An index into frames: 3 is the left-turn pose, 4 the right-turn pose.
    int pose = 4;
    float cameraX = 0, cameraZ = 0, cameraHeading = heading;
    for (int f = 0; f < o.frames; ++f) {
        const bool left = f >= o.leftFrom && f < o.leftTo, right = f >= o.rightFrom && f < o.rightTo;
        if (left) {
            heading += 2;
            // Changing sides first fades out the old pose and swaps only once the blend drops
            // below 0, so the head doesn't jump. From 0.04 the next frame gives -0.01, which
            // selects pose 3 at 0.02.
            if (pose == 4) { blend -= 0.05f; if (blend < 0) { pose = 3; blend = 0.02f; } }
            else blend += 0.02f;
        } else if (right) {
            heading -= 2;
            if (pose == 3) { blend -= 0.05f; if (blend < 0) { pose = 4; blend = 0.02f; } }
            else blend += 0.02f;
        } else {
            blend -= 0.05f;
        }
        blend = std::fmin(1.0f, std::fmax(0.0f, blend));
        // Copied before the step, so the camera follows the head's position of one frame earlier,
        // 2 units back.
        cameraX = x; cameraZ = z; cameraHeading = heading;
        x -= 2 * std::sin(heading * kRadians);
        z -= 2 * std::cos(heading * kRadians);
        trail.push_back({x, z, heading});
    }

    // Light, fog and camera as the play screen sets them.
    const float light[4] = {0, 200, 200, 1}, grey[4] = {0.8f, 0.8f, 0.8f, 0.8f};
    // OpenGL transforms a light's position by the modelview matrix current at this call, so the
    // place of this call in the order matters.
    glLightfv(GL_LIGHT1, GL_POSITION, light);
    glLightfv(GL_LIGHT1, GL_AMBIENT, grey);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, grey);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    const float white[4] = {1, 1, 1, 1};
    glFogfv(GL_FOG_COLOR, white);
    glFogf(GL_FOG_DENSITY, 0.001f);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogi(GL_FOG_MODE, GL_EXP);
    glEnable(GL_FOG);
    CameraPose.pitch = -30;
    CameraPose.yaw = cameraHeading;
    CameraPose.roll = 0;
    // Movement subtracts the sine and cosine, so adding them puts the camera 300 units behind: at
    // heading 180 its z is 300 less than the head's.
    CameraPose.x = cameraX + 300 * std::sin(cameraHeading * kRadians);
    CameraPose.y = 200;
    CameraPose.z = cameraZ + 300 * std::cos(cameraHeading * kRadians);

    if (o.ownCamera) {
        CameraPose.x = o.camera[0];
        CameraPose.y = o.camera[1];
        CameraPose.z = o.camera[2];
        CameraPose.pitch = o.camera[3];
        CameraPose.yaw = o.camera[4];
    }
    arena.DrawModel();
    // Setting this variable, whatever its value, switches off generated texture coordinates after
    // the arena is drawn, until something enables them again.
    if (std::getenv("NORVEX_PREVIEW_NO_TEXGEN")) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }

    // Head: idle frames 0 and 1 halfway, then the turn pose by the blend.
    for (const auto& frame : frames)
        if (frame->objects.empty() || frame->objects[0].vertices.size() != head.objects.at(0).vertices.size()) {
            // The blend pairs vertices by index, so each frame must have as many as the head. On a
            // mismatch the rest is left out, and main still writes what was drawn.
            std::fprintf(stderr, "norvex-preview: the head frames do not match\n");
            return;
        }
    MeshObject& object = head.objects[0];
    std::vector<float> shape(object.vertices.size());
    for (std::size_t k = 0; k < shape.size(); ++k) {
        // The halfway idle shape is the base, and the pose pulls away from it by the blend: idle
        // values 10 and 20 give 15, and a pose value of 35 at blend 0.5 gives 25.
        const float a = frames[0]->objects[0].vertices[k] * 0.5f + frames[1]->objects[0].vertices[k] * 0.5f;
        shape[k] = a + blend * (frames[static_cast<std::size_t>(pose)]->objects[0].vertices[k] - a);
    }
    // No copy is made here, so shape must stay alive and keep its size until the head is drawn.
    object.drawVertices = shape.data();
    head.SetRotation(0, heading, 0);
    head.position.x = x; head.position.y = 0; head.position.z = z;
    head.DrawModel();

    const int n = static_cast<int>(trail.size()) - 1;
    for (int i = 1; i <= o.length && i <= static_cast<int>(segments.size()); ++i) {
        // Segments follow 10 samples apart, 20 units on a straight path. With 120 frames n is 119:
        // segment 1 uses sample 109, segment 11 uses sample 9, and segment 12 falls before the
        // start and takes the origin.
        const int k = n - 10 * i;
        const Sample s = k >= 0 ? trail[static_cast<std::size_t>(k)] : Sample{0, 0, 0};
        Model& m = *segments[static_cast<std::size_t>(i - 1)];
        // The 50-unit setback uses the head's final heading for each segment, while the rotation
        // uses the sample's own.
        m.position.x = s.x + 50 * std::sin(heading * kRadians);
        m.position.y = 0;
        m.position.z = s.z + 50 * std::cos(heading * kRadians);
        m.SetRotation(0, k >= 0 ? s.heading : 0, 0);
        m.DrawModel();
    }
    // A fixed seed gives the same apples on each run with the same C library.
    std::srand(1);
    for (std::size_t i = 0; i < apples.size(); ++i) {
        const int r1 = std::rand() % 32768, r2 = std::rand() % 32768;
        Model& m = *apples[i];
        // The remainders keep x in -300..299 and z in -150..419.
        m.position.x = static_cast<float>(r1 % 600 - 300);
        m.position.y = 0;
        m.position.z = static_cast<float>(r2 % 570 - 150);
        m.SetRotation(35.0f * (i + 1), 50.0f * (i + 1), 0);
        m.DrawModel();
    }

    Printer.SetColour(1, 0.5f, 0, 1);
    Printer.Print(-0.35f - 0.7f * 0.16666667f, 0.4f, "score", 3.0f, 0.7f);
    Printer.SetColour(1, 1, 1, 1);
    Printer.Print(-0.2f, 0.4f, std::to_string(o.frames).c_str(), 3.0f, 0.7f);
}

// The end is exclusive: 30:75 holds the key for 45 frames, a turn of 90 degrees.
bool ParseRange(const char* text, int& from, int& to) { return std::sscanf(text, "%d:%d", &from, &to) == 2; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: norvex-preview GAMEDIR play|menu|scores OUT.png [options]\n");
        return 2;
    }
    Options o;
    o.mode = argv[2];
    // Made absolute before current_path changes below; otherwise a relative name would land in the
    // game directory.
    o.out = std::filesystem::absolute(argv[3]).string();
    // Options are read in pairs, so a last option without a value is ignored, as are unknown
    // names.
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--frames") o.frames = std::atoi(argv[i + 1]);
        else if (name == "--length") o.length = std::atoi(argv[i + 1]);
        else if (name == "--left") ParseRange(argv[i + 1], o.leftFrom, o.leftTo);
        else if (name == "--right") ParseRange(argv[i + 1], o.rightFrom, o.rightTo);
        else if (name == "--camera")
            o.ownCamera = std::sscanf(argv[i + 1], "%f,%f,%f,%f,%f", &o.camera[0], &o.camera[1], &o.camera[2],
                                      &o.camera[3], &o.camera[4]) == 5;
    }
    std::filesystem::current_path(argv[1]);
    CreateGameWindow("norvex", 640, 480);
    if (!HeadlessWindowOpen()) return 1;

    auto load = [](const char* path) {
        auto m = std::make_unique<Model>();
        m->Load(path);
        m->position = Vector3();
        return m;
    };
    auto arena = load("Data/House.3ds");
    for (MeshObject& object : arena->objects) object.noDepthTest = false;
    // Loaded apart from frames, though from the same file as its first entry, so the head can be
    // redirected to blended vertices while the frames stay as sources.
    auto head = load("Data/mato1.3ds");
    std::vector<std::unique_ptr<Model>> frames, segments, apples;
    for (int i = 1; i <= 5; ++i) frames.push_back(load(("Data/mato" + std::to_string(i) + ".3ds").c_str()));
    // This count also caps --length, as DrawPlay stops when the segments run out.
    for (int i = 0; i < 99; ++i) segments.push_back(load("Data/snakepart2.3ds"));
    for (int i = 0; i < 3; ++i) apples.push_back(load("Data/omena.3ds"));
    LoadRegisteredTextures();
    Printer.LoadFont("font.jpg");
    for (int i = 0; i < 4; ++i)
        BackgroundQuads[static_cast<std::size_t>(i)].texture = LoadTexture(("vii" + std::to_string(i + 1) + ".jpg").c_str(), GL_LINEAR);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // A mode other than menu or scores is drawn as play.
    if (o.mode == "menu") DrawMenu();
    else if (o.mode == "scores") DrawScores();
    else DrawPlay(o, frames, *arena, *head, segments, apples);

    const std::vector<std::uint8_t> pixels = HeadlessReadPixels();
    if (!stbi_write_png(o.out.c_str(), HeadlessWidth, HeadlessHeight, 3, pixels.data(), HeadlessWidth * 3)) {
        std::fprintf(stderr, "norvex-preview: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}

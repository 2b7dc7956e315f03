// databuild_main.cpp: norvex-databuild, which writes the game's data into a game directory.
//
//     norvex-databuild [--font FILE] GAMEDIR
//
// Everything is generated from code: the same program writes the same bytes on every
// run. The highscore table is the player's once it exists, so it is only written when
// missing.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "highscores.h"
#include "jpeg_out.h"
#include "lettering.h"
#include "models.h"
#if NORVEX_HAVE_XM
#include "xm_module.h"
#endif
#include "textures.h"

#ifndef NORVEX_DEFAULT_FONT
// Used only when the build does not define its own path; --font on the command line overrides
// either.
#define NORVEX_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace fs = std::filesystem;

namespace {

// Puts bytes at path by way of a temporary file, or does nothing when the file there already holds
// exactly these bytes. The directory must exist, as only Build creates directories. Failures leave
// as exceptions.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    // Unchanged files keep their time stamps, so the build does not redo later steps.
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return;
        }
    }
    // The temporary sits beside its target so that the rename stays within one file system and
    // replaces the old file in one step. Writing straight to path would leave a half-written file
    // there if the program stopped midway.
    const fs::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream, and so flushes its buffer, before the rename; trunc
        // drops whatever an interrupted run left under this name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

// The picture is encoded in memory first, so an encoder error throws before anything on disk is
// touched.
void WriteJpeg(const fs::path& path, const Raster& picture, int quality, JpegColour colour)
{
    WriteFile(path, EncodeJpeg(picture, quality, colour));
}

void WriteModel(const fs::path& path, const tds::Scene& scene)
{
    WriteFile(path, tds::WriteScene(scene));
}

// Writes every output in turn and returns 0. A failure throws out to main, and the files finished
// before it stay in place; a later run compares them and skips the identical ones.
int Build(const fs::path& gameDir, const std::string& fontFile)
{
    const fs::path data = gameDir / "Data";
    const fs::path textures = data / "Textures";
    // Creates the game directory and Data on the way to Textures, so this one call must precede
    // all the writes below. Existing directories are no error.
    fs::create_directories(textures);

    WriteModel(data / "House.3ds", BuildHouse());
    const HeadPose poses[5] = {HeadPose::Idle0, HeadPose::Idle1, HeadPose::Idle2, HeadPose::TurnLeft,
                               HeadPose::TurnRight};
    // File numbers start at 1 and follow the order of poses: Idle0 becomes mato1.3ds and TurnRight
    // mato5.3ds.
    for (int i = 0; i < 5; ++i) WriteModel(data / ("mato" + std::to_string(i + 1) + ".3ds"), BuildHead(poses[i]));
    WriteModel(data / "snakepart2.3ds", BuildSegment());
    WriteModel(data / "omena.3ds", BuildApple());

    WriteJpeg(textures / "floor.jpg", MakeFloorTexture(), 90, JpegColour::Colour420);
    WriteJpeg(textures / "wall.jpg", MakeWallTexture(), 90, JpegColour::Colour420);
    WriteJpeg(textures / "window.jpg", MakeWindowTexture(), 90, JpegColour::Colour420);
    WriteJpeg(textures / "lampshade.jpg", MakeLampshadeTexture(), 90, JpegColour::Colour420);
    WriteJpeg(textures / "rug.jpg", MakeRugTexture(), 90, JpegColour::Colour444);
    WriteJpeg(textures / "marble.jpg", MakeMarbleTexture(), 90, JpegColour::Colour420);
    WriteJpeg(textures / "chrome.jpg", MakeChromeTexture(), 90, JpegColour::Colour420);
    for (int style = 0; style < 3; ++style)
        WriteJpeg(textures / ("vase" + std::to_string(style + 1) + ".jpg"), MakeVaseTexture(style), 90,
                  JpegColour::Colour444);
    for (int style = 0; style < 2; ++style)
        WriteJpeg(textures / ("painting" + std::to_string(style + 1) + ".jpg"), MakePaintingTexture(style), 90,
                  JpegColour::Colour420);
    WriteJpeg(textures / "snakeskin.jpg", MakeSnakeSkinTexture(), 92, JpegColour::Colour444);
    WriteJpeg(textures / "snakehead.jpg", MakeSnakeHeadTexture(), 92, JpegColour::Colour444);
    WriteJpeg(textures / "apple.jpg", MakeAppleTexture(), 92, JpegColour::Colour444);
    WriteJpeg(textures / "eva5mask.jpg", MakeMaskTexture(), 90, JpegColour::Grey);

    WriteJpeg(textures / "font.jpg", MakeFontPicture(fontFile), 98, JpegColour::Grey);
    const Raster title = MakeTitlePicture(fontFile);
    // The picture must be square, since half its width also serves as the height of each quarter.
    // At 512 pixels half is 256, and i = 1 crops from (256, 0) into vii2.jpg.
    const int half = title.width / 2;
    const int corners[4][2] = {{0, 0}, {half, 0}, {0, half}, {half, half}};  // UL, UR, LL, LR
    for (int i = 0; i < 4; ++i)
        WriteJpeg(textures / ("vii" + std::to_string(i + 1) + ".jpg"),
                  title.Crop(corners[i][0], corners[i][1], half, half), 92, JpegColour::Colour444);

#if NORVEX_HAVE_XM
    WriteFile(gameDir / "funkyshit.xm", norvex::xm::ComposeNorvexModule());
#endif

    const fs::path scores = data / "unit.3ds";
    // The test has to be made here: WriteFile replaces any file whose contents differ, which would
    // reset a table that has been played on.
    if (!fs::exists(scores)) {
        const std::string text = StartingHighscores();
        WriteFile(scores, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    return 0;
}

}  // namespace

// Exit status is 0 on success, 1 when building throws and 2 for a bad command line.
int main(int argc, char** argv)
{
    std::string fontFile = NORVEX_DEFAULT_FONT;
    std::string gameDir;
    for (int i = 1; i < argc; ++i) {
        // A --font with nothing after it fails this test and, starting with a dash, the next one
        // too, so it ends in the usage message. So do unknown options and a second directory.
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            fontFile = argv[++i];
        else if (gameDir.empty() && argv[i][0] != '-')
            gameDir = argv[i];
        else
            gameDir.clear(), i = argc;
    }
    if (gameDir.empty()) {
        std::fprintf(stderr, "usage: norvex-databuild [--font FILE] GAMEDIR\n");
        return 2;
    }
    try {
        return Build(gameDir, fontFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvex-databuild: %s\n", e.what());
        return 1;
    }
}

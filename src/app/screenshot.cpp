// screenshot.cpp: the F12 key, the picture read back, and where its file goes.
#include "app/screenshot.h"

#include "app/picture_target.h"
#include "app/platform.h"
#include "app/png_file.h"
#include "render/render.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Keeps a screenshot request from the key press until the loop is about to swap, then reads the
// picture back, turns it right side up and writes it as a PNG under a free, time-stamped name. The
// key handler only sets a flag, so several presses before one save give one picture. The save
// clears the flag before any step that can fail, so a failed attempt is not repeated on the next
// frame.
struct ScreenshotState {
    bool keyHeld = false;
    bool asked = false;
};
ScreenshotState Screenshot;

// The finished picture, top row first: the game's 640x480, or the letterbox's pixels
// when it is drawn at the window's resolution.
std::vector<std::uint8_t> ReadPicture(int& width, int& height)
{
    const PixelRect rect = PictureRect();
    width = rect.width;
    height = rect.height;
    // Must come before the casts below: a negative size would turn into a huge unsigned one.
    if (width <= 0 || height <= 0)
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    render::ReadPixels(rect.x, rect.y, width, height, bottomUp.data());
    std::vector<std::uint8_t> rows(bottomUp.size());
    // The pixels arrive bottom row first, so with 480 rows, row 0 of the result is copied from row
    // 479.
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + rowBytes * static_cast<std::size_t>(y),
                    bottomUp.data() + rowBytes * static_cast<std::size_t>(height - 1 - y), rowBytes);
    return rows;
}

}  // namespace

void ScreenshotKey(bool down)
{
    if (down && !Screenshot.keyHeld)
        Screenshot.asked = true;
    Screenshot.keyHeld = down;
}

void SaveAskedScreenshot()
{
    if (!Screenshot.asked)
        return;
    Screenshot.asked = false;
    const std::string directory = ScreenshotDirectory();
    std::error_code failure;
    // The comma tests the error code rather than the return value, because create_directories also
    // returns false when the folder already exists.
    if (directory.empty() || (std::filesystem::create_directories(directory, failure), failure)) {
        LogLine("norvex: no screenshot: no folder to put it in%s%s", directory.empty() ? "" : " at ",
                directory.c_str());
        return;
    }
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadPicture(width, height);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime may return null, which leaves the zeroed time in place.
    if (const std::tm* converted = std::localtime(&now))  // only the main thread asks
        local = *converted;
    const std::string path = ScreenshotPath(directory, local, PathExists);
    std::string error;
    if (WritePngFile(path, width, height, rgb, error))
        LogLine("norvex: screenshot saved as %s", path.c_str());
    else
        LogLine("norvex: no screenshot: %s", error.c_str());
}

std::string ScreenshotDirectory()
{
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // An unset, empty or relative value falls through to the player's data folder.
    if (pictures && std::filesystem::path(pictures).is_absolute())
        return std::string(pictures) + "/norvex";
    return PlayerDataDirectory();
}

std::string ScreenshotPath(const std::string& directory, const std::tm& when,
                           const std::function<bool(const std::string&)>& taken)
{
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "norvex-%Y-%m-%d-%H-%M-%S", &when);
    const std::string base = directory + "/" + stamp;
    std::string path = base + ".png";
    // Counting starts at 2 because the plain name is the first; the loop ends at the first name
    // not taken.
    for (int n = 2; taken(path); ++n)
        path = base + "-" + std::to_string(n) + ".png";
    return path;
}

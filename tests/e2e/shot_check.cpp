// shot_check.cpp: judges a screenshot of the running game (a binary PPM of the
// 640x480 screen): the menu with its selected item, the highscore table, or any scene.
//
//   e2e_shot_check menu FILE.ppm SELECTED   the item SELECTED (0..2) yellow, the others white
//   e2e_shot_check table FILE.ppm           ten rows running from green at the top to red
//   e2e_shot_check scene FILE.ppm           a drawn picture, not one flat colour
//   e2e_shot_check backdrop FILE.ppm MENU.ppm  the lower part of the screen shows the same
//                                           picture as the menu did (an overlay screen, not play)
//
// Exit status 0 when the picture passes; otherwise the reasons go to stderr.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

bool ReadPpm(const char* path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> picture.width >> picture.height >> maxValue;
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0)
        return false;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    return static_cast<std::size_t>(in.gcount()) == picture.rgb.size();
}

// The overlay plane sits 1.2 units in front of the eye under a 45-degree field of view
// with aspect 1, squeezed onto the 640x480 viewport: half the screen spans this many
// overlay units in both directions.
constexpr double kHalfExtent = 1.2 * 0.41421356237;

int OverlayRow(double y) { return static_cast<int>(std::lround(240.0 - y / kHalfExtent * 240.0)); }
int OverlayColumn(double x) { return static_cast<int>(std::lround(320.0 + x / kHalfExtent * 320.0)); }

// Text is added onto a background dimmed to half brightness, so a channel above this level
// is lettering.
constexpr int kLit = 190;

bool IsYellow(const unsigned char* p) { return p[0] >= kLit && p[1] >= kLit && p[2] < p[0] - 80; }
bool IsWhite(const unsigned char* p) { return p[0] >= kLit && p[1] >= kLit && p[2] >= kLit; }

struct Band {
    int top, bottom;  // pixel rows, inclusive
};

// The pixel rows a line of text of the given size covers when printed at overlay height y;
// a glyph is size * 0.02 units square. A margin keeps neighbouring lines apart.
Band TextBand(double y, double size)
{
    const double glyph = size * 0.02;
    const int top = OverlayRow(y + glyph);
    const int bottom = OverlayRow(y);
    const int margin = (bottom - top) / 6;
    return {top + margin, bottom - margin};
}

template <typename Test>
int Count(const Picture& picture, Band band, int x0, int x1, Test test)
{
    int count = 0;
    for (int y = std::max(band.top, 0); y <= std::min(band.bottom, picture.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, picture.width - 1); ++x)
            count += test(picture.At(x, y)) ? 1 : 0;
    return count;
}

int CheckMenu(const Picture& picture, int selected)
{
    static const double kItemHeights[3] = {0.3, 0.15, 0.0};
    const int left = OverlayColumn(-0.45), right = OverlayColumn(0.45);
    int failures = 0;
    for (int item = 0; item < 3; ++item) {
        const Band band = TextBand(kItemHeights[item], 4.0);
        const int yellow = Count(picture, band, left, right, IsYellow);
        const int white = Count(picture, band, left, right, IsWhite);
        std::fprintf(stderr, "menu item %d (rows %d-%d): %d yellow, %d white pixels\n", item, band.top,
                     band.bottom, yellow, white);
        const bool wantYellow = item == selected;
        if (wantYellow && (yellow < 150 || white > yellow / 4)) {
            std::fprintf(stderr, "  item %d should be yellow\n", item);
            ++failures;
        }
        if (!wantYellow && (white < 100 || yellow > white / 4)) {
            std::fprintf(stderr, "  item %d should be white\n", item);
            ++failures;
        }
    }
    return failures;
}

int CheckTable(const Picture& picture)
{
    // Only the names' column: the picture behind the scores may hold greens of its own.
    // A pixel well above the dimmed background with hardly any blue is lettering (text adds
    // no blue); its share of red tells the row's hue.
    const int left = OverlayColumn(-0.5), right = OverlayColumn(-0.05);
    std::vector<double> redShare;
    int failures = 0;
    for (int row = 0; row < 10; ++row) {
        const Band band = TextBand(0.42 - 0.07 * row, 3.0);
        double red = 0, green = 0;
        int lit = 0;
        for (int y = band.top; y <= band.bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const unsigned char* p = picture.At(x, y);
                const int brightest = std::max(p[0], p[1]);
                if (brightest >= 110 && p[2] < brightest / 2) {
                    red += p[0];
                    green += p[1];
                    ++lit;
                }
            }
        const double share = lit ? red / (red + green) : -1;
        redShare.push_back(share);
        std::fprintf(stderr, "table row %d (rows %d-%d): %d lettering pixels, red share %.2f\n", row, band.top,
                     band.bottom, lit, share);
        if (lit < 40) {
            std::fprintf(stderr, "  row %d has no lettering\n", row);
            ++failures;
        }
    }
    if (failures)
        return failures;
    if (redShare.front() > 0.35 || redShare.back() < 0.65) {
        std::fprintf(stderr, "  the top row should be green and the bottom row red\n");
        ++failures;
    }
    for (int row = 1; row < 10; ++row)
        if (redShare[row] + 0.03 < redShare[row - 1]) {
            std::fprintf(stderr, "  row %d is greener than the row above it\n", row);
            ++failures;
        }
    return failures;
}

// The menu, the name prompt and the table share their background; the bottom rows carry
// no text on any of them.
int CheckBackdrop(const Picture& picture, const Picture& menu)
{
    if (menu.width != picture.width || menu.height != picture.height)
        return 1;
    double difference = 0;
    long count = 0;
    for (int y = 380; y < 480; ++y)
        for (int x = 0; x < 640; ++x, ++count)
            for (int c = 0; c < 3; ++c)
                difference += std::abs(picture.At(x, y)[c] - menu.At(x, y)[c]);
    difference /= static_cast<double>(count) * 3;
    std::fprintf(stderr, "backdrop: mean difference %.1f from the menu\n", difference);
    return difference < 6 ? 0 : 1;
}

int CheckScene(const Picture& picture)
{
    // Count coarse colours: a flat or nearly flat screen has a handful.
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        colours.insert((picture.rgb[i] >> 4) << 8 | (picture.rgb[i + 1] >> 4) << 4 | (picture.rgb[i + 2] >> 4));
    std::fprintf(stderr, "scene: %zu coarse colours\n", colours.size());
    if (colours.size() < 64) {
        std::fprintf(stderr, "  the picture is blank\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: e2e_shot_check menu|table|scene FILE.ppm [SELECTED]\n");
        return 2;
    }
    Picture picture;
    if (!ReadPpm(argv[2], picture)) {
        std::fprintf(stderr, "%s: not a binary 8-bit PPM\n", argv[2]);
        return 2;
    }
    if (picture.width < 640 || picture.height < 480) {
        std::fprintf(stderr, "%s: %dx%d is smaller than the game's 640x480\n", argv[2], picture.width,
                     picture.height);
        return 1;
    }
    if (std::strcmp(argv[1], "backdrop") == 0) {
        Picture menu;
        if (argc != 4 || !ReadPpm(argv[3], menu)) {
            std::fprintf(stderr, "backdrop needs the menu's PPM\n");
            return 2;
        }
        return CheckBackdrop(picture, menu);
    }
    int failures = CheckScene(picture);
    if (std::strcmp(argv[1], "menu") == 0 && argc == 4)
        failures += CheckMenu(picture, std::atoi(argv[3]));
    else if (std::strcmp(argv[1], "table") == 0)
        failures += CheckTable(picture);
    else if (std::strcmp(argv[1], "scene") != 0) {
        std::fprintf(stderr, "unknown check \"%s\"\n", argv[1]);
        return 2;
    }
    return failures == 0 ? 0 : 1;
}

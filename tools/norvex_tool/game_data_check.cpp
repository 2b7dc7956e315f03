// game_data_check.cpp: the checks behind `norvex-tool check`, using the game's own readers.
#include "game_data_check.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "app/platform.h"
#include "image/image.h"
#include "image/image_formats.h"
#include "image/texture_table.h"
#include "model/model.h"

namespace fs = std::filesystem;

namespace {

// Checks a game directory and gathers a line of text per finding, so one run can list many faults.
// CheckGameDirectory enters the directory, opens a window for the model reader, then goes through
// models, pictures, music and highscore table. A Checker carries the two result lists and the
// names of pictures already read across those calls. The module and highscore checks are plain
// functions that append to whatever problem list they are handed. The module walk compares its
// offsets with the file size before it reads, so a file cut short ends in a problem line.
std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// Little-endian, like the file formats read here. The top byte is widened before its shift because
// a value of 0x80 or more moved up 24 bits does not fit an int. The caller must have made sure
// that at + 3 is inside the buffer.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A power of two shares no bit with the number below it: 256 & 255 is 0, while 96 & 95 is 64. Zero
// would pass that test too, so it is ruled out first.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Every value travels as a long, so the format must use %ld or %lx and nothing else. Values the
// format does not mention are ignored, and text past 255 characters is cut, which is why callers
// join file and object names on with + instead.
std::string Format(const char* format, long a, long b = 0, long c = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Walks one pattern's packed cells; false when they do not fill rows x channels exactly.
bool PatternCellsFit(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t size, std::uint32_t rows,
                     std::uint32_t channels, std::string& why)
{
    const std::size_t end = at + size;
    std::uint64_t cells = 0;
    const std::uint64_t wanted = static_cast<std::uint64_t>(rows) * channels;
    // Stops at whichever runs out first, the bytes or the cells. The test after the loop then asks
    // that both ran out together.
    while (at < end && cells < wanted) {
        const std::uint8_t first = b[at];
        std::uint8_t note = 0, instrument = 0;
        // With the high bit set, the low five bits tell which of the cell's five bytes follow:
        // 0x83 is followed by a note and an instrument, and 0x80 alone is an empty cell. Without
        // the high bit this byte is already the note and all five are stored.
        if (first & 0x80) {
            ++at;
            if (first & 0x01) { if (at >= end) break; note = b[at++]; }
            if (first & 0x02) { if (at >= end) break; instrument = b[at++]; }
            for (int bit : {0x04, 0x08, 0x10}) {
                if (first & bit) { if (at >= end) break; ++at; }
            }
        } else {
            // Leaving here keeps the cell uncounted, so the totals below disagree and the pattern
            // is reported.
            if (at + 5 > end) break;
            note = b[at];
            instrument = b[at + 1];
            at += 5;
        }
        // In this format 0 is no note, 1 to 96 are notes and 97 is key off. A byte the cell leaves
        // out stays 0 and passes.
        if (note > 97) {
            why = Format("note %ld out of range", note);
            return false;
        }
        if (instrument > 128) {
            why = Format("instrument %ld out of range", instrument);
            return false;
        }
        ++cells;
    }
    if (cells != wanted || at != end) {
        why = Format("packed data holds %ld of %ld cells", static_cast<long>(cells), static_cast<long>(wanted));
        return false;
    }
    return true;
}

}  // namespace

// Faults come in two kinds. A value out of range is reported and the walk goes on; a bad size or a
// block past the end returns at once, because the position of everything after it is computed from
// that size.
void CheckTrackerModule(const std::vector<std::uint8_t>& b, const std::string& label, std::vector<std::string>& problems)
{
    auto fail = [&](const std::string& what) { problems.push_back(label + ": " + what); };
    // 80 bytes cover all the fixed fields read below, the last being bpm at 78 and 79.
    if (b.size() < 80 || std::memcmp(b.data(), "Extended Module: ", 17) != 0 || b[37] != 0x1A) {
        fail("not an extended module");
        return;
    }
    if (Le16(b, 58) != 0x0104) fail(Format("format version %lx, players expect 104", Le16(b, 58)));
    const std::uint32_t headerSize = Le32(b, 60);
    const std::uint32_t songLength = Le16(b, 64), channels = Le16(b, 68);
    const std::uint32_t patterns = Le16(b, 70), instruments = Le16(b, 72);
    const std::uint32_t tempo = Le16(b, 76), bpm = Le16(b, 78);
    // The header size counts from offset 60: 20 bytes of fields, then 256 of order table. Passing
    // this test means bytes 80 to 335 exist, which the order loop relies on. The sum is made in 64
    // bits so that a huge size cannot wrap around.
    if (headerSize < 20 + 256 || 60 + static_cast<std::uint64_t>(headerSize) > b.size()) {
        fail("header runs past the end of the file");
        return;
    }
    if (songLength < 1 || songLength > 256) fail(Format("song length %ld outside 1..256", songLength));
    if (channels < 1 || channels > 32) fail(Format("%ld channels, players take 1..32", channels));
    if (patterns > 256) fail(Format("%ld patterns, at most 256", patterns));
    if (instruments > 128) fail(Format("%ld instruments, at most 128", instruments));
    if (tempo < 1 || tempo > 31 || bpm < 32 || bpm > 255) fail(Format("tempo %ld and bpm %ld out of range", tempo, bpm));
    // The song length may already have been reported as too large, so the loop has its own limit
    // of 256. Patterns count from 0: with 5 patterns, an order entry of 5 is the first one
    // refused. One report is enough for the table.
    for (std::uint32_t i = 0; i < songLength && i < 256; ++i)
        if (b[80 + i] >= patterns) {
            fail(Format("order %ld plays pattern %ld of %ld", i, b[80 + i], patterns));
            break;
        }
    // Already reported above; without a usable channel count the cells of a pattern cannot be
    // counted.
    if (channels < 1 || channels > 32) return;

    std::size_t at = 60 + headerSize;
    for (std::uint32_t p = 0; p < patterns; ++p) {
        if (at + 9 > b.size()) {
            fail(Format("pattern %ld runs past the end of the file", p));
            return;
        }
        const std::uint32_t length = Le32(b, at), rows = Le16(b, at + 5), packed = Le16(b, at + 7);
        // The length covers the pattern header itself, at least the 9 bytes read here. A longer
        // header is accepted, and the packed data starts where it ends.
        if (length < 9 || b[at + 4] != 0 || rows < 1 || rows > 256) {
            fail(Format("pattern %ld has a bad header", p));
            return;
        }
        const std::size_t data = at + length;
        if (data + packed > b.size()) {
            fail(Format("pattern %ld runs past the end of the file", p));
            return;
        }
        std::string why;
        // A pattern with no packed bytes is accepted as it is. Bad cells do not end the walk,
        // since the next pattern is found from the packed size and not from where unpacking
        // stopped.
        if (packed > 0 && !PatternCellsFit(b, data, packed, rows, channels, why)) fail(Format("pattern %ld: ", p) + why);
        at = data + packed;
    }
    for (std::uint32_t i = 0; i < instruments; ++i) {
        if (at + 29 > b.size()) {
            fail(Format("instrument %ld runs past the end of the file", i + 1));
            return;
        }
        const std::uint32_t size = Le32(b, at), samples = Le16(b, at + 27);
        if (size < 29 || at + size > b.size()) {
            fail(Format("instrument %ld has a bad header", i + 1));
            return;
        }
        // Stands in for instruments without samples, whose header need not hold this field, and
        // lets them pass the size test below.
        std::uint32_t sampleHeaderSize = 40;
        if (samples > 0) {
            // 29 bytes up to the sample count plus the 4-byte sample header size read next.
            if (size < 33) {
                fail(Format("instrument %ld has a bad header", i + 1));
                return;
            }
            sampleHeaderSize = Le32(b, at + 29);
        }
        if (samples > 16 || sampleHeaderSize < 40) {
            fail(Format("instrument %ld has %ld samples of header size %ld", i + 1, samples, sampleHeaderSize));
            return;
        }
        // All sample headers of an instrument come first, then the data of all its samples. With
        // size 263 and two samples of 1000 and 500 bytes under 40-byte headers, the headers start
        // at + 263, the data at + 343 and the next instrument at + 1843. The lengths are added in
        // 64 bits because sixteen 32-bit lengths can exceed 32.
        std::size_t headers = at + size;
        std::uint64_t dataBytes = 0;
        for (std::uint32_t s = 0; s < samples; ++s) {
            const std::size_t h = headers + static_cast<std::size_t>(s) * sampleHeaderSize;
            if (h + 40 > b.size()) {
                fail(Format("instrument %ld sample %ld runs past the end of the file", i + 1, s + 1));
                return;
            }
            const std::uint32_t length = Le32(b, h), loopStart = Le32(b, h + 4), loopLength = Le32(b, h + 8);
            const bool sixteenBit = (b[h + 14] & 0x10) != 0;
            // The low two bits of the type byte select the loop mode. When both are clear the
            // sample does not loop and its loop fields are not judged. Length, start and loop
            // length are all in bytes, so they compare directly.
            if ((b[h + 14] & 3) != 0 && static_cast<std::uint64_t>(loopStart) + loopLength > length)
                fail(Format("instrument %ld sample %ld loops past its end", i + 1, s + 1));
            if (sixteenBit && (length % 2) != 0)
                fail(Format("instrument %ld sample %ld has an odd length for 16 bits", i + 1, s + 1));
            if (b[h + 12] > 64) fail(Format("instrument %ld sample %ld volume above 64", i + 1, s + 1));
            dataBytes += length;
        }
        at = headers + static_cast<std::size_t>(samples) * sampleHeaderSize;
        if (at + dataBytes > b.size()) {
            fail(Format("instrument %ld sample data runs past the end of the file", i + 1));
            return;
        }
        at += static_cast<std::size_t>(dataBytes);
    }
}

// Works in two passes: the first keeps the lines that count, the second takes them in pairs, name
// then score. A short table is reported and the pairs it does have are still checked.
void CheckHighscoreText(const std::string& text, const std::string& label, std::vector<std::string>& problems)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends leave a carriage return here, which would keep a blank line
        // from looking empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '/') continue;
        lines.push_back(line);
    }
    if (lines.size() < 20) {
        problems.push_back(label + Format(": %ld entries, the table has 10", static_cast<long>(lines.size() / 2)));
    }
    long previous = 0;
    // Lines beyond the tenth pair are not looked at, and a name without a line after it is left
    // out.
    for (std::size_t i = 0; i + 1 < lines.size() && i < 20; i += 2) {
        const int entry = static_cast<int>(i / 2) + 1;
        std::istringstream nameLine(lines[i]);
        std::string name;
        // Takes the first word only, so a line of nothing but spaces counts as a missing name.
        nameLine >> name;
        if (name.empty()) problems.push_back(label + Format(": entry %ld has no name", entry));
        // Capitals are reported as well. The cast matters: the character tests are undefined for
        // the negative values a plain char can hold. The loop stops at the first bad character,
        // giving one line per name.
        for (char c : name)
            if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) {
                problems.push_back(label + Format(": entry %ld's name has characters the font cannot draw", entry));
                break;
            }
        char* end = nullptr;
        const char* digits = lines[i + 1].c_str();
        const long score = std::strtol(digits, &end, 10);
        // No digits were consumed, so there is no number. Text after a number is ignored.
        if (end == digits) {
            problems.push_back(label + Format(": entry %ld has no score", entry));
            continue;
        }
        // Equal scores are in order: 500, 500, 300 passes, while 300 followed by 500 is reported.
        if (i > 0 && score > previous) problems.push_back(label + Format(": entry %ld scores above the one before it", entry));
        previous = score;
    }
}

namespace {

// Findings are added and never removed, so their order is the order of the checks.
struct Checker {
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
    // Names exactly as the models or the caller spell them, case included.
    std::set<std::string> checkedTextures;

    void Problem(const std::string& line) { problems.push_back(line); }
    void Warning(const std::string& line) { warnings.push_back(line); }

    // Reads a picture from Data/Textures the way texture loading does. A picture that
    // comes out, but not as its author sees it, is a warning; no picture is a problem.
    void CheckPicture(const std::string& name, int wantWidth = 0, int wantHeight = 0)
    {
        // The name is recorded before the file is read, so a picture that fails is not reported
        // again by the next material using it.
        if (!checkedTextures.insert(name).second) return;
        const std::string path = "Data/Textures/" + name;
        Image image;
        std::string foundAs;
        switch (ReadTextureFile(name.c_str(), image, &foundAs)) {
        case TextureRead::Refused:
            Problem(path + ": the name leads out of Data/Textures: keep textures inside it");
            return;
        case TextureRead::TooLong:
            Problem(path + ": name longer than the game's 241 characters");
            return;
        case TextureRead::NoReader:
            Problem(path + ": no reader for this file (the name must end in " + FormatEndings() + ")");
            return;
        case TextureRead::Unreadable:
            Problem(path + ": missing");
            return;
        case TextureRead::Loaded:
            break;
        }
        if (!foundAs.empty())
            Warning("texture " + name + " found as " + foundAs + ": rename the file or the model's texture name "
                    "so that they match");
        const std::string shown = "Data/Textures/" + (foundAs.empty() ? name : foundAs);
        // The reader's reason has two meanings: without pixels it says why there is no picture, a
        // problem; with pixels it says what was changed, a warning further down.
        if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) {
            Problem(shown + ": " + (image.reason.empty() ? "decodes to an empty picture" : image.reason));
            return;
        }
        if (!image.reason.empty()) Warning(shown + ": " + image.reason);
        if (!PowerOfTwo(image.width) || !PowerOfTwo(image.height))
            Problem(shown + Format(": %ldx%ld is not a power of two", image.width, image.height));
        if (wantWidth && (image.width != wantWidth || image.height != wantHeight))
            Problem(shown + Format(": %ldx%ld, the game draws it as ", image.width, image.height) +
                    Format("%ldx%ld", wantWidth, wantHeight));
        if (image.channels == 4) {
            bool transparent = false;
            // Alpha is the fourth byte of each pixel, so the scan starts at 3 and steps by 4. It
            // ends at the first value below 255.
            for (std::size_t i = 3; i < image.pixels.size() && !transparent; i += 4) transparent = image.pixels[i] != 255;
            if (transparent)
                Warning(shown + ": has transparency, which the game does not show (hidden colours show): "
                        "paint the transparent parts");
        }
        ReleaseImage(image);
    }

    static std::string FormatEndings()
    {
        // Built from the format table, so the message follows when a format is added.
        std::string endings;
        for (const ImageFormat* f = ImageFormatsBegin(); f != ImageFormatsEnd(); ++f)
            endings += std::string(endings.empty() ? "" : ", ") + f->ending;
        return endings;
    }

    // Loads a model with the game's reader and checks what drawing it relies on.
    std::unique_ptr<Model> CheckModel(const std::string& path)
    {
        // Load answers only yes or no, so a missing file is told apart from a malformed one
        // beforehand.
        if (!fs::is_regular_file(path)) {
            Problem(path + ": missing");
            return nullptr;
        }
        auto model = std::make_unique<Model>();
        if (!model->Load(path.c_str())) {
            Problem(path + ": not a 3DS file (no main chunk)");
            return nullptr;
        }
        // From here on faults are recorded but the model is still returned, because
        // CheckHeadFrames can compare it all the same.
        if (model->objectCount == 0) Problem(path + ": holds no objects");
        if (model->objectCount > 0 && model->materialCount == 0) Problem(path + ": holds no materials");
        bool hasMask = false;
        for (const MeshObject& o : model->objects) {
            const std::string where = path + ": object \"" + o.name + "\"";
            for (std::int32_t index : o.faces)
                if (index < 0 || index >= o.vertexCount) {
                    Problem(where + ": a triangle names a vertex it does not have");
                    break;
                }
            for (float v : o.vertices)
                if (!std::isfinite(v)) {
                    Problem(where + ": a vertex is not a number");
                    break;
                }
            if (o.textured && o.texCoordCount < o.vertexCount)
                Problem(where + Format(": textured but has %ld texture coordinates for %ld vertices", o.texCoordCount,
                                       o.vertexCount));
            if (o.materialIndex < 0 || o.materialIndex >= model->materialCount)
                Problem(where + ": uses a material the file does not have");
            // Only the first three characters count, so any object whose name starts with MSK
            // brings in the mask picture, whatever the materials name.
            if (std::strncmp(o.name, "MSK", 3) == 0) hasMask = true;
        }
        for (const Material& m : model->materials)
            if (m.textureFile[0]) CheckPicture(m.textureFile);
        if (hasMask) CheckPicture("eva5mask.jpg");
        return model;
    }

    // Compares the later head models with the first, object by object: same counts and same
    // triangles. Vertex positions are not compared, as they are what may differ between frames.
    // Slot i holds the model numbered i + 1, and a null slot is one CheckModel has already
    // reported.
    void CheckHeadFrames(const std::vector<std::unique_ptr<Model>>& frames)
    {
        const Model* first = frames[0].get();
        if (first && (first->objectCount == 0 || first->objects[0].vertexCount == 0)) {
            Problem("Data/mato1.3ds: the head's first object has no vertices to animate");
            return;
        }
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const Model* frame = frames[i].get();
            if (!first || !frame) continue;
            const std::string name = "Data/mato" + std::to_string(i + 1) + ".3ds";
            // The loop below indexes both object lists with the first model's count, so unequal
            // counts must skip it.
            if (frame->objectCount != first->objectCount) {
                Problem(name + Format(": %ld objects, mato1.3ds has %ld", frame->objectCount, first->objectCount));
                continue;
            }
            for (std::int32_t k = 0; k < first->objectCount; ++k) {
                const MeshObject& a = first->objects[k];
                const MeshObject& b = frame->objects[k];
                if (a.vertexCount != b.vertexCount || a.faceCount != b.faceCount)
                    Problem(name + ": object \"" + b.name +
                            Format("\" has %ld vertices and %ld triangles, ", b.vertexCount, b.faceCount) +
                            Format("mato1.3ds has %ld and %ld", a.vertexCount, a.faceCount));
                else if (a.faces != b.faces)
                    Problem(name + ": object \"" + b.name + "\" joins its vertices differently from mato1.3ds");
            }
        }
    }
};

}  // namespace

GameDirectoryReport CheckGameDirectory(const std::string& gameDir)
{
    Checker check;
    std::error_code error;
    // The paths below are relative, so this has to come before any reading. The error code form
    // lets a bad directory become a problem line instead of an exception.
    fs::current_path(gameDir, error);
    if (error) return {{gameDir + ": cannot enter the directory"}, {}};

    // The model reader creates a texture for every mask object, so it needs a context.
    CreateGameWindow("norvex", 640, 480);

    check.CheckModel("Data/House.3ds");
    std::vector<std::unique_ptr<Model>> frames;
    // A model that failed to load still takes its slot as null, which keeps slot and file number
    // in step.
    for (int i = 1; i <= 5; ++i) frames.push_back(check.CheckModel("Data/mato" + std::to_string(i) + ".3ds"));
    check.CheckHeadFrames(frames);
    check.CheckModel("Data/snakepart2.3ds");
    check.CheckModel("Data/omena.3ds");

    check.CheckPicture("font.jpg", 256, 256);
    for (int i = 1; i <= 4; ++i) check.CheckPicture("vii" + std::to_string(i) + ".jpg", 256, 256);

    // Replaces the old contents of the buffer, so the same one can serve both files below.
    auto readAll = [](const std::string& path, std::vector<std::uint8_t>& out) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    };
    std::vector<std::uint8_t> bytes;
    if (!readAll("funkyshit.xm", bytes))
        check.Problem("funkyshit.xm: missing");
    else
        CheckTrackerModule(bytes, "funkyshit.xm", check.problems);

    // Despite its ending this file is text, so it goes to the highscore check and not to
    // CheckModel.
    if (!readAll("Data/unit.3ds", bytes))
        check.Problem("Data/unit.3ds: missing (the highscore table)");
    else
        CheckHighscoreText(std::string(bytes.begin(), bytes.end()), "Data/unit.3ds", check.problems);

    DestroyGameWindow();
    return {check.problems, check.warnings};
}

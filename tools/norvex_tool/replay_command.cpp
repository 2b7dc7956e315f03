// replay_command.cpp: `norvex-tool replay`: plays the game headless from a key script,
// frame by frame, with a trace of the rules' state and screenshots on request.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "app/png_file.h"
#include "command.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/highscore_file.h"
#include "replay/replay_run.h"
#include "replay/replay_script.h"
#include "replay/replay_trace.h"

namespace {

// Replays a key script through the game without a visible window and records what happened.
// RunReplay parses the options and the script and opens the trace before it touches the highscore
// table or the game's state, so a mistake in the arguments changes neither. It then resets the
// game, draws the loading frame as frame 0 and lets PlayReplaySteps drive the rest, calling back
// for each frame played. The callback writes the trace line and the screenshots due. Status 2
// means the replay could not be set up from its input, 1 that something failed later.
struct ReplayOptions {
    std::string script;
    std::uint32_t frameMs = 30;
    std::string trace;
    std::map<long long, std::vector<std::string>> shots;  // frame -> PNG files
    // Smooth play: steps leave the play picture to the one drawn after them, this far
    // (0..1) from the step before to the step; negative: classic play.
    float between = -1.0f;
    bool gles2 = false;
};

// Digits only, because strtoull by itself would accept leading spaces and a sign and turn "-1"
// into a huge number. errno is cleared first since strtoull sets it on overflow but does not reset
// it.
bool ParseNumber(const std::string& text, unsigned long long max, unsigned long long& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno != ERANGE && value <= max;
}

// Options and the script may come in any order. An option that takes a value consumes the next
// argument whatever it looks like; on failure, error holds the message and options may be partly
// filled.
bool ParseOptions(const std::vector<std::string>& args, ReplayOptions& options, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--renderer") {
            if (!hasValue || (args[i + 1] != "gl11" && args[i + 1] != "gles2")) {
                error = "--renderer takes gl11 or gles2";
                return false;
            }
            options.gles2 = args[++i] == "gles2";
        } else if (arg == "--frame-ms" || arg == "--trace" || arg == "--shot" || arg == "--between") {
            if (!hasValue) {
                error = arg + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            unsigned long long number = 0;
            if (arg == "--frame-ms") {
                // The limit is the largest 32-bit value, so the cast below loses nothing.
                if (!ParseNumber(value, 0xFFFFFFFFull, number)) {
                    error = "--frame-ms takes milliseconds, not \"" + value + "\"";
                    return false;
                }
                options.frameMs = static_cast<std::uint32_t>(number);
            } else if (arg == "--between") {
                char* end = nullptr;
                const float alpha = std::strtof(value.c_str(), &end);
                // Written as a negated range so that "nan", which strtof accepts, fails it too.
                // The end test refuses trailing text such as "0.5x".
                if (value.empty() || *end != '\0' || !(alpha >= 0.0f && alpha <= 1.0f)) {
                    error = "--between takes a fraction from 0 to 1, not \"" + value + "\"";
                    return false;
                }
                options.between = alpha;
            } else if (arg == "--trace") {
                options.trace = value;
            } else {
                // Splits at the first colon, so the file name may contain more of them:
                // "12:out.png" saves frame 12 as out.png. The limit keeps the number positive as a
                // long long, and a frame may be asked for several times under different names.
                const std::size_t colon = value.find(':');
                if (colon == std::string::npos || colon + 1 == value.size() ||
                    !ParseNumber(value.substr(0, colon), 0x7FFFFFFFFFFFFFFFull, number)) {
                    error = "--shot takes FRAME:FILE.png, not \"" + value + "\"";
                    return false;
                }
                options.shots[static_cast<long long>(number)].push_back(value.substr(colon + 1));
            }
        } else if (options.script.empty() && (arg == "-" || arg.compare(0, 2, "--") != 0)) {
            options.script = arg;
        } else {
            error = "unexpected argument \"" + arg + "\"";
            return false;
        }
    }
    if (options.script.empty()) {
        error = "no script given";
        return false;
    }
    return true;
}

bool ReadScript(const std::string& path, std::string& text)
{
    std::stringstream buffer;
    if (path == "-") {
        buffer << std::cin.rdbuf();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        buffer << file.rdbuf();
    }
    text = buffer.str();
    return true;
}

// Prints the final state as JSON on standard output, with or without a trace; messages go to
// standard error.
int RunReplay(const std::vector<std::string>& args)
{
    ReplayOptions options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        std::fprintf(stderr, "norvex-tool replay: %s\n", error.c_str());
        return 2;
    }
    std::string text;
    if (!ReadScript(options.script, text)) {
        std::fprintf(stderr, "norvex-tool replay: cannot read %s\n", options.script.c_str());
        return 2;
    }
    std::vector<ReplayStep> steps;
    std::vector<RecordedScore> startingTable;
    if (!ParseReplayScript(text, steps, error, &startingTable)) {
        std::fprintf(stderr, "norvex-tool replay: %s: %s\n", options.script.c_str(), error.c_str());
        return 2;
    }
    std::ofstream trace;
    if (!options.trace.empty()) {
        trace.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!trace) {
            std::fprintf(stderr, "norvex-tool replay: cannot write %s\n", options.trace.c_str());
            return 2;
        }
    }

    int status = 0;
    // Called once the frame has been swapped. The pixels are read once, however many files want
    // them.
    const auto afterFrame = [&](long long frame) {
        if (trace.is_open())
            trace << ReplayStateJson(frame) << '\n';
        const auto shot = options.shots.find(frame);
        if (shot == options.shots.end())
            return;
        const std::vector<std::uint8_t> pixels = HeadlessReadPixels();
        for (const std::string& file : shot->second) {
            std::string why;
            if (!WritePngFile(file, HeadlessWidth, HeadlessHeight, pixels, why)) {
                std::fprintf(stderr, "norvex-tool replay: cannot save frame %lld as %s (%s)\n", frame, file.c_str(),
                             why.c_str());
                status = 1;
            }
        }
        // Removed even when saving failed, so what remains at the end is exactly the frames that
        // were never reached.
        options.shots.erase(shot);
    };

    // A recording repeats its session from the table the session started from: the game
    // directory's table becomes that one, and ends as the session left it.
    if (!startingTable.empty() && !WriteHighscoreTable(HighscoreFilePath(), TableFromRecorded(startingTable))) {
        std::fprintf(stderr, "norvex-tool replay: cannot set the recording's highscore table\n");
        return 1;
    }

    HeadlessReset();
    ResetAllState();
    HeadlessUseGles2(options.gles2);
    const bool smooth = options.between >= 0.0f;
    SetSmoothPlay(smooth);
    RunFrame();  // loading
    // Asked only after the first frame has run. Without the renderer the replay stops instead of
    // going on with the other one.
    if (options.gles2 && !HeadlessGles2Ready()) {
        std::fprintf(stderr, "norvex-tool replay: no GLES 2 renderer here\n");
        return 1;
    }
    HeadlessSwap();
    afterFrame(0);
    // In smooth play the steps leave the picture undrawn, so it has to be drawn before the swap,
    // or the screenshot would miss it.
    const long long frame = PlayReplaySteps(steps, options.frameMs, HeadlessAdvanceClock, [&](long long played) {
        if (smooth)
            DrawBetweenSteps(options.between);
        HeadlessSwap();
        afterFrame(played);
    });

    for (const auto& [missed, files] : options.shots) {
        std::fprintf(stderr, "norvex-tool replay: frame %lld was never drawn (%zu shot(s) not saved)\n", missed,
                     files.size());
        status = 1;
    }
    // Writes are buffered, so a full disk may show only at the flush. The stream also remembers
    // earlier failures, which makes one test here enough for the whole trace.
    if (trace.is_open()) {
        trace.flush();
        if (!trace) {
            std::fprintf(stderr, "norvex-tool replay: writing %s failed\n", options.trace.c_str());
            status = 1;
        }
    }
    std::printf("%s\n", ReplayStateJson(frame).c_str());
    return status;
}

NorvexCommand replayCommand("replay",
                            "SCRIPT [--frame-ms MS] [--trace FILE] [--shot N:FILE.png ...] [--between FRACTION] "
                            "[--renderer gl11|gles2]",
                            RunReplay);

}  // namespace

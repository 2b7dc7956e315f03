// replay_script.cpp: reads the key scripts that drive a headless replay.
#include "replay/replay_script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "app/recording_format.h"

// Turns replay text into steps of a frame count and held keys. A recording is recognised first and
// converted run by run; other text is read line by line as a script, with key names looked up
// through the recording format's own table.
int ReplayKeyCode(const std::string& name)
{
    return RecordingKeyCode(name);
}

bool ParseReplayScript(const std::string& text, std::vector<ReplayStep>& steps, std::string& error,
                       std::vector<RecordedScore>* table)
{
    // Cleared up front, but a bad line leaves the steps before it in place, so use them only after
    // a true return.
    steps.clear();
    if (table)
        table->clear();
    if (LooksLikeRecording(text)) {
        Recording recording;
        if (!ParseRecording(text, recording, error))
            return false;
        for (RecordedRun& run : recording.runs)
            steps.push_back(ReplayStep{run.frames, std::move(run.keys), run.ms});
        if (table)
            *table = std::move(recording.table);
        return true;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines are skipped, so messages match the line in an editor.
        ++number;
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;

        const auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        // Refuses "-5" and "1.5", which strtoll would accept in whole or in part.
        for (char c : word) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return bad("\"" + word + "\" is not a frame count");
        }
        // strtoll leaves errno alone on success, so an old ERANGE would reject a good count.
        errno = 0;
        ReplayStep step;
        step.frames = std::strtoll(word.c_str(), nullptr, 10);
        if (errno == ERANGE)
            return bad("frame count " + word + " is too large");
        while (words >> word) {
            const int code = ReplayKeyCode(word);
            if (code < 0)
                return bad("unknown key \"" + word + "\"");
            step.keys.push_back(code);
        }
        steps.push_back(std::move(step));
    }
    return true;
}

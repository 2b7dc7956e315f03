// replay_script.cpp: reads the key scripts that drive a headless replay.
#include "replay/replay_script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "app/platform.h"

namespace {

bool SameName(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

}  // namespace

int ReplayKeyCode(const std::string& name)
{
    static const struct {
        const char* name;
        int code;
    } named[] = {{"Left", KeyLeft},   {"Right", KeyRight},   {"Up", KeyUp},
                 {"Down", KeyDown},   {"Enter", KeyEnter},   {"Escape", KeyEscape},
                 {"Backspace", KeyBackspace}};
    for (const auto& key : named) {
        if (SameName(name, key.name))
            return key.code;
    }
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    return -1;
}

bool ParseReplayScript(const std::string& text, std::vector<ReplayStep>& steps, std::string& error)
{
    steps.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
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
        for (char c : word) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return bad("\"" + word + "\" is not a frame count");
        }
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

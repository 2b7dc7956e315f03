// settings_store.cpp: the settings file read from, or first written to, the player's
// config directory.
#include "app/settings_store.h"

#include "app/platform.h"

#include <cstdio>
#include <memory>

namespace {

// The whole file, or false when reading failed part way.
bool ReadAll(std::FILE* file, std::string& text)
{
    char block[4096];
    std::size_t n = 0;
    // A return of 0 means either the end of the file or an error, so ferror has to tell them apart
    // afterwards; on an error, text keeps the blocks read so far.
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, n);
    return !std::ferror(file);
}

void WriteDefaults(const std::string& directory, const std::string& path)
{
    // The folder comes first because the file is created inside it; returning here keeps a failure
    // to one log line.
    if (!MakeDirectories(directory)) {
        LogLine("norvex: no settings file: cannot create the folder %s", directory.c_str());
        return;
    }
    std::string failure;
    if (!ReplaceFileAtomically(path, DefaultSettingsText(), FileContent::Text, failure))
        LogLine("norvex: no settings file: %s", failure.c_str());
}

}  // namespace

std::string SettingsPath(const std::string& directory)
{
    if (directory.empty())
        return "";
#if defined(_WIN32)
    return directory + "\\norvex.ini";
#else
    return directory + "/norvex.ini";
#endif
}

GameSettings LoadPlayerSettings(const std::string& directory)
{
    const std::string path = SettingsPath(directory);
    if (path.empty())
        return {};
    // Only a missing path leads to writing. A file that exists but cannot be opened or read falls
    // through to the check below and is left untouched.
    if (!PathExists(path)) {
        WriteDefaults(directory, path);
        return {};
    }
    // Closes the file on every return; unique_ptr does not call fclose for a null pointer.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path), std::fclose);
    std::string text;
    if (!file || !ReadAll(file.get(), text)) {
        LogLine("norvex: %s: cannot be read as a file; the settings are the defaults", path.c_str());
        return {};
    }
    const SettingsRead read = ParseSettings(text);
    // Problems are only logged: the settings from the usable lines are still returned.
    for (const SettingsProblem& problem : read.problems)
        LogLine("%s:%d: %s", path.c_str(), problem.line, problem.why.c_str());
    return read.settings;
}

// data_directory.cpp: moves into the game's data directory when started from elsewhere.
#include "app/shell_core.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Looks for a directory that holds a Data folder and makes it the process's current directory. The
// current directory is tried first and kept if it qualifies; then come the executable's directory,
// a share path relative to it, and the installed directory, in that order.
bool HasDataFolder(const std::filesystem::path& directory)
{
    std::error_code error;
    return std::filesystem::is_directory(directory / "Data", error);
}

}  // namespace

std::string EnterDataDirectory(const std::string& executableDirectory, const char* installedDirectory)
{
    if (HasDataFolder("."))
        return "";
    std::vector<std::filesystem::path> candidates;
    if (!executableDirectory.empty()) {
        const std::filesystem::path base(executableDirectory);
        candidates.push_back(base);
        candidates.push_back(base / ".." / "share" / "games" / "norvex");
    }
    if (installedDirectory && *installedDirectory)
        candidates.emplace_back(installedDirectory);
    for (const std::filesystem::path& directory : candidates) {
        if (!HasDataFolder(directory))
            continue;
        std::error_code error;
        std::filesystem::current_path(directory, error);
        // A directory that cannot be entered is passed over for the next candidate.
        if (!error)
            return directory.string();
    }
    // An empty result means the current directory was not changed.
    return "";
}

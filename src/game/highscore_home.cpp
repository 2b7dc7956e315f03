// highscore_home.cpp: a per-player highscore table beside an unwritable installed one.
#include "game/highscore_home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int MakeDirectory(const char* path)
{
#ifdef _WIN32
    return mkdir(path);  // no permission bits on Windows
#else
    return mkdir(path, 0755);
#endif
}

// mkdir -p: every missing directory along `path`.
bool MakeDirectories(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (MakeDirectory(part.c_str()) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::string PlayerDataDirectory()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/norvex";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/norvex";
    return {};
}

// Copies `from` to `to` through a side file, so a reader never sees half a table.
bool CopyTable(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string partial = to + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), to.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string PlayerHighscorePath(const std::string& shippedPath)
{
    const std::size_t slash = shippedPath.rfind('/');
    const std::string dataDirectory = slash == std::string::npos ? "." : shippedPath.substr(0, slash);
    struct stat info {};
    if (stat(dataDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        access(dataDirectory.c_str(), W_OK) == 0)
        return shippedPath;

    const std::string directory = PlayerDataDirectory();
    if (directory.empty())
        return shippedPath;
    const std::string playerPath = directory + "/unit.3ds";
    if (IsRegularFile(playerPath))
        return playerPath;
    if (!MakeDirectories(directory))
        return shippedPath;
    // Without a shipped table to copy, the first stored entry creates the player's file.
    if (IsRegularFile(shippedPath) && !CopyTable(shippedPath, playerPath))
        return shippedPath;
    return playerPath;
}

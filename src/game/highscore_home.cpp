// highscore_home.cpp: a per-player highscore table beside an unwritable installed one.
#include "game/highscore_home.h"

#include <fstream>
#include <iterator>

#include "app/platform.h"

namespace {

// The player's first table is the shipped one, put in place whole so that a reader never
// sees half of it.
bool CopyTable(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    std::string failure;
    return ReplaceFileAtomically(to, bytes, FileContent::Binary, failure);
}

}  // namespace

std::string PlayerHighscorePath(const std::string& shippedPath)
{
    const std::size_t slash = shippedPath.rfind('/');
    const std::string dataDirectory = slash == std::string::npos ? "." : shippedPath.substr(0, slash);
    if (!IsDirectory(dataDirectory) || IsWritableDirectory(dataDirectory))
        return shippedPath;

    const std::string directory = PlayerDataDirectory();
    if (directory.empty())
        return shippedPath;
    const std::string playerPath = directory + "/unit.3ds";
    if (IsRegularFile(playerPath))
        return playerPath;
    // Without a shipped table to copy, the first stored entry creates the player's file.
    if (IsRegularFile(shippedPath) && !CopyTable(shippedPath, playerPath))
        return shippedPath;
    return playerPath;
}

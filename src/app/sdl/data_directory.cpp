// data_directory.cpp: moves into the game's data directory when started from elsewhere.
#include "app/sdl/data_directory.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Makes a directory holding a "Data" folder the working directory, trying candidates in order and
// stopping at the first that can be entered. The folder name is appended as is, so a candidate
// must end with a slash; an empty one tests the current directory.
bool HasDataFolder(const std::string& directory)
{
    struct stat info {};
    return stat((directory + "Data").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void EnterDataDirectory()
{
    if (HasDataFolder(""))
        return;
    std::vector<std::string> candidates;
    if (char* base = SDL_GetBasePath()) {  // ends with a slash
        candidates.push_back(base);
        candidates.push_back(std::string(base) + "../share/games/norvex/");
        SDL_free(base);
    }
#ifdef NORVEX_INSTALLED_DATA_DIR
    candidates.push_back(NORVEX_INSTALLED_DATA_DIR "/");
#endif
    for (const std::string& directory : candidates) {
        if (HasDataFolder(directory) && chdir(directory.c_str()) == 0)
            return;
    }
}

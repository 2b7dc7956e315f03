// directory_listing.cpp: listing a directory, the same on every port.
#include <filesystem>
#include <system_error>

#include "app/platform.h"

std::vector<std::string> ListDirectory(const std::string& directory)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

// ready_file.cpp: tells end-to-end tests and benchmarks that the first frame is up.
#include "app/shell_core.h"

#include <cstdio>
#include <cstdlib>

ReadySignal::ReadySignal(unsigned long processId) : path_(std::getenv("NORVEX_READY_FILE")), processId_(processId) {}

void ReadySignal::AfterSwap()
{
    // The first frame loads and draws nothing; the second is the first picture.
    if (++swaps_ == 2 && path_ && *path_)
        WriteReadyFile(path_, processId_);
}

bool WriteReadyFile(const std::string& path, unsigned long processId)
{
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fprintf(file, "%lu\n", processId) > 0;
    if (std::fclose(file) != 0 || !written) {
        std::remove(partial.c_str());
        return false;
    }
    // Windows will not rename onto an existing file; a stale one from an earlier run
    // goes first (a reader waits for the file to appear, so the gap does no harm).
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(path.c_str());
        if (std::rename(partial.c_str(), path.c_str()) != 0) {
            std::remove(partial.c_str());
            return false;
        }
    }
    return true;
}

// win32_log.cpp: LogLine's sink on Windows, where the game has no console: the player's
// log file and the debugger output.
#include "app/platform.h"
#include "app/shell_core.h"
#include "app/win32/win32_shell.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
std::unique_ptr<std::FILE, CloseFile> LogFile;

void WriteLogLine(const char* line)
{
    const std::string text = std::string(line) + "\n";
    OutputDebugStringA(text.c_str());
    if (LogFile) {
        std::fputs(text.c_str(), LogFile.get());
        std::fflush(LogFile.get());  // a crash must not take the last lines with it
    }
}

}  // namespace

void StartWin32Log()
{
    const std::string directory = PlayerDataDirectory();
    if (!directory.empty()) {
        const std::string path = directory + "\\norvex.log";
        // Each run starts the log afresh, so it cannot grow for ever; the run before
        // stays beside it, for a player who starts again after something went wrong.
        MoveFileExA(path.c_str(), (directory + "\\norvex.old.log").c_str(), MOVEFILE_REPLACE_EXISTING);
        LogFile.reset(std::fopen(path.c_str(), "w"));  // text mode: lines end in CR LF
    }
    SetLogSink(WriteLogLine);
}

// startup.cpp: the command line and the settings, turned into the backend's settings or
// into a message and an exit status.
#include "app/startup.h"

#include "app/platform.h"
#include "norvex_version.h"

#include <filesystem>
#include <system_error>

namespace {

std::string Usage()
{
    return std::string("usage: norvex [option...]\noptions:\n") + CommandLineOptionsHelp();
}

// Where the files live on this machine, for --help.
std::string FilesHelp()
{
    const std::string config = PlayerConfigDirectory();
    std::string text = "files:\n";
    text += "  settings:   " + (config.empty() ? std::string("none (no home folder)") : config + "/norvex.ini") +
            "\n";
#if defined(_WIN32)
    text += "  highscores: Data\\unit.3ds in the game directory, or %APPDATA%\\norvex\\unit.3ds where that "
            "cannot be written\n";
#else
    text += "  highscores: Data/unit.3ds in the game directory, or $XDG_DATA_HOME/norvex/unit.3ds "
            "(~/.local/share/norvex/unit.3ds) where that cannot be written\n";
#endif
    return text;
}

Startup Refusal(const std::string& reason)
{
    Startup startup;
    startup.status = 2;
    startup.text = "norvex: " + reason + "\n" + Usage();
    return startup;
}

}  // namespace

Startup ReadStartup(int argc, const char* const* argv)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    if (!line.error.empty())
        return Refusal(line.error);
    Startup startup;
    startup.line = line;
    if (line.help) {
        startup.text = Usage() + FilesHelp();
        return startup;
    }
    if (line.version) {
        startup.text = "norvex " NORVEX_VERSION "\n";
        return startup;
    }
    DisplaySettings display;
    MusicSettings music;
    ApplyCommandLine(line, display, music);
    Display = display;
    MusicChoice = music;
    startup.run = true;
    return startup;
}

bool EnterGivenDataDirectory(const std::string& directory, Startup& startup)
{
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::path(directory) / "Data", error)) {
        std::filesystem::current_path(directory, error);
        if (!error)
            return true;
    }
    const CommandLine line = startup.line;
    startup = Refusal("--data " + directory + ": no Data folder there");
    startup.line = line;
    return false;
}

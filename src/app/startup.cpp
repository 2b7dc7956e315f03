// startup.cpp: the command line and the settings, turned into the backend's settings or
// into a message and an exit status.
#include "app/startup.h"

#include "app/platform.h"
#include "app/settings_store.h"
#include "app/shell_core.h"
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
    const std::string settings = SettingsPath(PlayerConfigDirectory());
    std::string text = "files:\n";
    text += "  settings:   " + (settings.empty() ? std::string("none (no home folder)") : settings) + "\n";
#if defined(_WIN32)
    text += "  highscores: Data\\unit.3ds in the game directory; where that cannot be written,\n"
            "              %APPDATA%\\norvex\\unit.3ds\n";
#else
    text += "  highscores: Data/unit.3ds in the game directory; where that cannot be written,\n"
            "              $XDG_DATA_HOME/norvex/unit.3ds (~/.local/share/norvex/unit.3ds)\n";
#endif
    return text;
}

// The game directory --data named becomes the working directory, where it has a Data
// folder.
bool EnterGameDirectory(const std::string& directory)
{
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(directory) / "Data", error))
        return false;
    std::filesystem::current_path(directory, error);
    return !error;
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
    // Before the settings file: a refused command line leaves no trace.
    if (!line.dataDirectory.empty() && !EnterGameDirectory(line.dataDirectory))
        return Refusal("--data " + line.dataDirectory + ": no Data folder there");
    GameSettings settings = LoadPlayerSettings(PlayerConfigDirectory());
    ApplyCommandLine(line, settings.display, settings.music);
    Display = settings.display;
    MusicChoice = settings.music;
    SetKeyBindings(settings.keys);
    startup.run = true;
    return startup;
}

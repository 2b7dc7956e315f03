// window_failure.cpp: what every backend does when the game's window cannot be opened.
#include "app/platform.h"
#include "app/shell_core.h"

#include <string>

bool FailToOpenWindow(const std::string& reason)
{
    const std::string text = "norvex cannot open its window: " + reason;
    // The log line first: where the note cannot be shown either (no display at all) it
    // is all the player gets, and a note box waits for the player.
    LogLine("%s", text.c_str());
    ShowNote(text.c_str(), "norvex");
    ShellEvent quit;
    quit.kind = ShellEventKind::Quit;
    quit.exitCode = kWindowFailureExitCode;
    DeliverShellEvent(quit);
    return false;
}

// shell_events.cpp: what the backends' events do to the key table (taps, Alt, focus).
#include "app/platform.h"
#include "app/screenshot.h"
#include "app/shell_core.h"

namespace {

bool InTable(int virtualKey)
{
    return virtualKey > 0 && virtualKey < static_cast<int>(Shell.KeyTable.size());
}

void Press(std::size_t key)
{
    if (!Shell.KeyTable[key])
        Shell.PressedSinceFrame[key] = true;
    Shell.ReleaseHeld[key] = false;
    Shell.KeyTable[key] = 1;  // auto-repeat just sets it again
}

// A key pressed and released between two frames stays down until a frame has run, so
// that the shortest tap still reaches the game, which polls the table once a frame.
void Release(std::size_t key)
{
    if (Shell.PressedSinceFrame[key])
        Shell.ReleaseHeld[key] = true;
    else
        Shell.KeyTable[key] = 0;
}

}  // namespace

void DeliverShellEvent(const ShellEvent& event)
{
    switch (event.kind) {
    case ShellEventKind::KeyDown:
        if (event.virtualKey == kScreenshotKey) {
            ScreenshotKey(!event.systemKey);
            break;
        }
        // A key pressed with Alt held is a system key: the game never sees it.
        if (!event.systemKey && InTable(event.virtualKey))
            Press(static_cast<std::size_t>(event.virtualKey));
        break;
    case ShellEventKind::KeyUp:
        if (event.virtualKey == kScreenshotKey) {
            ScreenshotKey(false);
            break;
        }
        // Releases count even with Alt held, so a key let go while Alt is down does not
        // stay pressed for the game.
        if (InTable(event.virtualKey))
            Release(static_cast<std::size_t>(event.virtualKey));
        break;
    case ShellEventKind::FocusLost:
        // The window will not hear the releases of keys held now: let them all go (a
        // key pressed since the last frame still reaches that frame first).
        Shell.HasFocus = false;
        ScreenshotKey(false);
        for (std::size_t key = 0; key < Shell.KeyTable.size(); ++key) {
            if (Shell.KeyTable[key])
                Release(key);
        }
        break;
    case ShellEventKind::FocusGained:
        Shell.HasFocus = true;
        break;
    case ShellEventKind::Resized:
        Shell.WindowWidth = event.width;
        Shell.WindowHeight = event.height;
        break;
    case ShellEventKind::Quit:
        Shell.QuitRequested = true;
        Shell.ExitCode = event.exitCode;
        Shell.LoopRunning = false;
        break;
    case ShellEventKind::None:
        break;
    }
}

void ReleaseKeysSeenByFrame()
{
    for (std::size_t key = 0; key < Shell.KeyTable.size(); ++key) {
        if (Shell.ReleaseHeld[key])
            Shell.KeyTable[key] = 0;
    }
    Shell.PressedSinceFrame.fill(false);
    Shell.ReleaseHeld.fill(false);
}

// shell_events.cpp: what the backends' events do to the shell: keys (Alt, focus), the
// window's size, a request to quit.
#include "app/key_bindings.h"
#include "app/platform.h"
#include "app/shell_core.h"

void DeliverShellEvent(const ShellEvent& event)
{
    switch (event.kind) {
    case ShellEventKind::KeyDown:
        // A key pressed with Alt held is a system key: the game never sees it.
        if (!event.systemKey)
            PressKeyboardKey(event.virtualKey);
        break;
    case ShellEventKind::KeyUp:
        // Releases count even with Alt held, so a key let go while Alt is down does not
        // stay pressed for the game.
        ReleaseKeyboardKey(event.virtualKey);
        break;
    case ShellEventKind::FocusLost:
        // The window will not hear the releases of keys held now: let them all go (a
        // key pressed since the last frame still reaches that frame first).
        Shell.HasFocus = false;
        ReleaseEveryGameKey();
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

// pad_delivery.cpp: a controller's game keys into the key table, like the keyboard's.
#include "app/controller_keys.h"
#include "app/platform.h"
#include "app/shell_core.h"

void DeliverPadKeyChanges(int, const std::vector<PadKeyChange>& changes)
{
    for (const PadKeyChange& change : changes) {
        if (change.down && !Shell.HasFocus)
            continue;
        ShellEvent event;
        event.kind = change.down ? ShellEventKind::KeyDown : ShellEventKind::KeyUp;
        event.virtualKey = change.virtualKey;
        DeliverShellEvent(event);
    }
}

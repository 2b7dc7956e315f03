// pad_delivery.cpp: a controller's game keys into the key table, like the keyboard's.
#include "app/controller_keys.h"
#include "app/platform.h"
#include "app/shell_core.h"

void DeliverPadKeyChanges(int pad, const std::vector<PadKeyChange>& changes)
{
    // Each pad is one holder of its game keys (PadKeys has already merged its D-pad and
    // stick), so that letting go on the pad leaves a key the keyboard still holds.
    const int source = kFirstDeviceKeySource + pad;
    for (const PadKeyChange& change : changes) {
        if (!change.down)
            ReleaseGameKey(source, change.virtualKey);
        else if (Shell.HasFocus)
            PressGameKey(source, change.virtualKey);
    }
}

// key_bindings.cpp: which sources hold each game key down, and the extra keys bound to
// the game's keys.
#include "app/key_bindings.h"

#include "app/platform.h"
#include "app/shell_core.h"

#include <algorithm>

namespace {

struct GameKeyHolding {
    std::array<std::vector<int>, 256> holders;  // per game key, the sources holding it
    std::vector<KeyBinding> bindings;
};
GameKeyHolding Holding;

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

void SetKeyBindings(const std::vector<KeyBinding>& bindings)
{
    Holding.bindings = bindings;
}

void PressGameKey(int source, int virtualKey)
{
    if (!InTable(virtualKey))
        return;
    const auto key = static_cast<std::size_t>(virtualKey);
    std::vector<int>& holders = Holding.holders[key];
    if (std::find(holders.begin(), holders.end(), source) == holders.end())
        holders.push_back(source);
    Press(key);
}

void ReleaseGameKey(int source, int virtualKey)
{
    if (!InTable(virtualKey))
        return;
    const auto key = static_cast<std::size_t>(virtualKey);
    std::vector<int>& holders = Holding.holders[key];
    holders.erase(std::remove(holders.begin(), holders.end(), source), holders.end());
    if (holders.empty())
        Release(key);
}

void PressKeyboardKey(int virtualKey)
{
    // Only the keyboard's own codes: the sources above them are other devices'.
    if (!InTable(virtualKey))
        return;
    PressGameKey(virtualKey, virtualKey);
    for (const KeyBinding& binding : Holding.bindings) {
        if (binding.extraKey == virtualKey)
            PressGameKey(virtualKey, binding.gameKey);
    }
}

void ReleaseKeyboardKey(int virtualKey)
{
    if (!InTable(virtualKey))
        return;
    ReleaseGameKey(virtualKey, virtualKey);
    for (const KeyBinding& binding : Holding.bindings) {
        if (binding.extraKey == virtualKey)
            ReleaseGameKey(virtualKey, binding.gameKey);
    }
}

void ReleaseEveryGameKey()
{
    for (std::vector<int>& holders : Holding.holders)
        holders.clear();
    for (std::size_t key = 0; key < Shell.KeyTable.size(); ++key) {
        if (Shell.KeyTable[key])
            Release(key);
    }
}

void ResetKeyHolding()
{
    Holding = GameKeyHolding{};
}

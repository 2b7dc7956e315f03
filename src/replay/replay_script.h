// replay_script.h: the key script of a replay: how long each set of keys is held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/platform.h"

struct ReplayStep {
    long long frames = 0;
    std::vector<int> keys;  // virtual-key codes held down for those frames
    // What each of those frames measures on the game's clock: a recording's own times;
    // none in a script, whose frames all take the replay's --frame-ms.
    std::optional<std::uint32_t> frameMs;
};

// Parses a script: each line is "COUNT [KEY ...]", where KEY is Left, Right, Up, Down,
// Enter, Escape, Backspace, a letter a-z or vkN (any virtual-key code); "#" starts a
// comment; blank lines are skipped. A recorded game (app/recording_format.h) is taken as
// well, frame times and all, and refused whole when damaged; `table` (when given) gets
// the highscore table it started from, empty for a script or a recording without one. On
// a bad line returns false with a message naming the line.
bool ParseReplayScript(const std::string& text, std::vector<ReplayStep>& steps, std::string& error,
                       std::vector<RecordedScore>* table = nullptr);

// The virtual-key code of a key name, or -1.
int ReplayKeyCode(const std::string& name);

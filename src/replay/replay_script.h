// replay_script.h: the key script of a replay: how long each set of keys is held.
#pragma once

#include <string>
#include <vector>

struct ReplayStep {
    long long frames = 0;
    std::vector<int> keys;  // virtual-key codes held down for those frames
};

// Parses a script: each line is "COUNT [KEY ...]", where KEY is Left, Right, Up, Down,
// Enter, Escape, Backspace or a letter a-z; "#" starts a comment; blank lines are
// skipped. On a bad line returns false with a message naming the line.
bool ParseReplayScript(const std::string& text, std::vector<ReplayStep>& steps, std::string& error);

// The virtual-key code of a key name, or -1.
int ReplayKeyCode(const std::string& name);

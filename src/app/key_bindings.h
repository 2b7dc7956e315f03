// key_bindings.h: the shell core's own calls into the game keys' holders (the public
// ones, for every input source, are in shell_core.h).
#pragma once

// A keyboard key went down (not with Alt) or up: its own game key and those bound to it.
void PressKeyboardKey(int virtualKey);
void ReleaseKeyboardKey(int virtualKey);

// The window lost the keyboard: every source lets go of every key (a key pressed since
// the last frame still reaches that frame first).
void ReleaseEveryGameKey();

// No holders and no bindings (ResetShellState).
void ResetKeyHolding();

// music_settings.h: whether the game plays music, and how loud, as the player chose.
#pragma once

struct MusicSettings {
    bool enabled = true;  // false: no audio device is opened at all
    int volume = 100;     // 0 (silent) to 100 (the mixer's full level)
};

// The settings the backend's music calls follow; main fills them before the first frame.
extern MusicSettings MusicChoice;

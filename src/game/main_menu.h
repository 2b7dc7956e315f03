// main_menu.h: the main menu's state and the pieces the highscore screen shares with it.
#pragma once

#include "game/pulse.h"

#include <cstdint>

struct MenuState {
    float MenuSelection = 0.0f;  // 0 "start game", 1 "highscore", 2 "quit"
    float MenuPulse = 0.7f;      // the selected item's letter spacing
    bool MenuPulseFalling = false;
    bool DownLatch = false;
    bool UpLatch = false;
};
extern MenuState Menu;

// The background picture: the four BackgroundQuads as the quarters of the screen, at half
// brightness.
void DrawMenuBackground();

// One step of a breathing value: by 0.02 per unit of frameStep, turning once it has passed
// 0.8 on the way up or 0.5 on the way down.

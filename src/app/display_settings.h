// display_settings.h: how the game shows its picture, as the player chose it.
#pragma once

enum class PictureScale {
    Internal,  // drawn at 640x480 offscreen, then scaled up smoothly to the screen
    Native,    // drawn straight at the window's own resolution
};

struct DisplaySettings {
    // The game as it always was: a switch to 640x480 where the display can, else a
    // 640x480 window at the top-left corner; one picture per rule step; no pause when
    // the window loses the keyboard.
    bool classic = false;
    bool windowed = false;  // a decorated, resizable window rather than full screen
    // The window's size in pixels; 0 for the largest multiple of 640x480 up to twice
    // that fits the desktop.
    int windowWidth = 0;
    int windowHeight = 0;
    PictureScale scale = PictureScale::Internal;
    bool vsync = true;
    // Pictures blended between the rule steps; off, one picture per step as in the
    // classic display, but in the modern window.
    bool smooth = true;
};

// The settings the backend runs with; main fills them before the first frame.
extern DisplaySettings Display;

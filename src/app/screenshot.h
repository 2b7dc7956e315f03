// screenshot.h: F12 saves the game's picture as a PNG file; the game never sees the key.
#pragma once

#include <ctime>
#include <functional>
#include <string>

// The screenshot key (F12) as a virtual-key code. The shell core takes it out of the key
// events before the key table: a press asks for a screenshot, auto-repeat does not.
constexpr int kScreenshotKey = 123;
void ScreenshotKey(bool down);

// Called by the loops just before each buffer swap: when a screenshot was asked for,
// reads the picture about to be shown back and saves it in ScreenshotDirectory(), with
// one LogLine saying where (or why not).
void SaveAskedScreenshot();

// Where screenshots go: $XDG_PICTURES_DIR/norvex when that names an absolute directory,
// else the player's data folder; "" when there is neither.
std::string ScreenshotDirectory();

// The path of a new screenshot taken at `when` (local time) in `directory`:
// norvex-YYYY-MM-DD-HH-MM-SS.png, or with -2, -3 ... before ".png" when `taken` says the
// name is in use.
std::string ScreenshotPath(const std::string& directory, const std::tm& when,
                           const std::function<bool(const std::string&)>& taken);

// web_port.h: what the browser backend's files share with one another.
#pragma once

#include <cstdint>

// The clock: the page's own, or (for a replay) one that moves only when told to.
void WebUseScriptedClock(bool scripted);
void WebAdvanceScriptedClock(std::uint32_t ms);

// The highscore table's directory in IndexedDB: read once at start (then
// WebStorageReady() turns true), written back after the game replaces the table.
void WebMountTableStorage();
bool WebStorageReady();
void WebSaveTableIfChanged();

// The page's first key press: browsers allow sound from then on.
void WebAudioGesture();

// The game's picture: false until CreateGameWindow has a WebGL renderer running.
bool WebWindowReady();

// A game of its own for replays and benchmarks, in /replay on the preloaded data with
// `table` as its highscore table: every record reset, the scripted clock at 0, loading
// done. The player's saved table is never touched.
void WebStartScriptedGame(const char* table);

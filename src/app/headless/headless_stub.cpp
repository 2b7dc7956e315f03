// headless_stub.cpp: placeholder so tools link before the headless backend lands. DELETE when implementing.
#include "app/platform.h"
#include <cstdio>

void CreateGameWindow(const char*, int, int) {}
void DestroyGameWindow() {}
std::uint32_t ReadClockMs() { return 0; }
void ShowNote(const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }
bool LoadBmpFile(const char*, PlatformBitmap&) { return false; }
bool MusicInit(int, int, unsigned) { return false; }
Song* MusicLoadSong(const char*) { return nullptr; }
void MusicPlaySong(Song*) {}
void MusicStopSong(Song*) {}
void MusicFreeSong(Song*) {}
void MusicClose() {}

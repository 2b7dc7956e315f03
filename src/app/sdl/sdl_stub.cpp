// sdl_stub.cpp: placeholder so the game links before the SDL backend lands. DELETE when implementing.
#include "app/platform.h"
#include <cstdio>

void CreateGameWindow(const char*, int, int) {}
void DestroyGameWindow() {}
std::uint32_t ReadClockMs() { return 0; }
void ShowNote(const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }
bool MusicInit(int, int, unsigned) { return false; }
Song* MusicLoadSong(const char*) { return nullptr; }
void MusicPlaySong(Song*) {}
void MusicStopSong(Song*) {}
void MusicFreeSong(Song*) {}
void MusicClose() {}
int main() { std::fprintf(stderr, "norvex: the SDL backend is not built yet\n"); return 1; }

// xmp_music.h: tracker-module music: libxmp renders the song inside an SDL audio callback.
#pragma once

#include <cstdint>

struct Song;

namespace XmpMusic {

// Opens the default audio device (signed 16-bit stereo at mixRate). False, with one line
// on stderr, when there is no usable device; every later call then stays silent.
bool OpenDevice(int mixRate);

// The music's volume from now on, for the song playing and the songs to come: 0
// (silent) to 100 (the mixer's full level, the default).
void SetVolume(int volume);

// Loads a module file. Null, with one line on stderr, for a missing or bad file; null
// without a word when no device is open (that has been reported already).
Song* Load(const char* path);

// Starts the song from its beginning, looping for ever; it replaces any song playing.
void Play(Song* song);
void Stop(Song* song);
void Free(Song* song);  // stops it first if it is playing
void CloseDevice();

// For tests and benchmarks: stereo frames rendered from a song so far, and the largest
// absolute sample value among them.
std::uint64_t RenderedFrames();
int PeakSample();
bool DeviceOpen();

}  // namespace XmpMusic

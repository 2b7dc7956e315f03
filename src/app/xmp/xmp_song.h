// xmp_song.h: a song as libxmp holds it, loaded and freed alike by every port's player.
#pragma once

#ifdef __EMSCRIPTEN__
// libxmp's header includes this one inside its extern "C" block, where the C++ templates
// in it cannot be; read first, it is not read again there.
#include <emscripten.h>
#endif
#include <xmp.h>

// The handle behind the music calls of platform.h.
struct Song {
    xmp_context context = nullptr;
};

// Reads the module at `path` whole and has libxmp parse it from memory, much faster than
// through libxmp's own byte-at-a-time file reader. Null, with one line in the log, when
// there is no regular file to read (a FIFO in its place is refused, not waited on) or
// libxmp does not play what it holds.
Song* LoadXmpSong(const char* path);

// Releases the module and its context. The player must have stopped the song first; a
// null song does nothing.
void FreeXmpSong(Song* song);

// xmp_song.cpp: loading a module file into libxmp, and letting it go.
#include "app/xmp/xmp_song.h"

#include <memory>
#include <vector>

#include "app/platform.h"
#include "app/whole_file.h"

// Loads a module into a libxmp context and later frees both. The caller owns the returned pointer
// and must give it back to FreeXmpSong.
Song* LoadXmpSong(const char* path)
{
    if (!path)
        return nullptr;
    auto song = std::make_unique<Song>();
    song->context = xmp_create_context();
    if (!song->context) {
        LogLine("norvex: no music: out of memory");
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    const bool read = ReadWholeFile(OpenRegularFile(path), bytes);
    if (!read || bytes.empty() ||
        xmp_load_module_from_memory(song->context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
        LogLine("norvex: no music: cannot load %s (%s)", path,
                read ? "not a module libxmp plays" : "cannot read the file");
        // Song has no destructor, so the unique_ptr deletes only the struct and the context must
        // be freed by hand.
        xmp_free_context(song->context);
        return nullptr;
    }
    return song.release();
}

void FreeXmpSong(Song* song)
{
    // Takes ownership back, so the struct is deleted on return, after the calls that use its
    // context.
    const std::unique_ptr<Song> owned(song);
    if (!owned)
        return;
    xmp_release_module(owned->context);
    xmp_free_context(owned->context);
}

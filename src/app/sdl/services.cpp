// services.cpp: the note box and the music calls of the real game.
#include "app/music_settings.h"
#include "app/platform.h"
#include "app/sdl/sdl_port.h"
#include "app/sdl_common/xmp_music.h"

void ShowNote(const char* text, const char* caption)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption ? caption : "", text ? text : "",
                             GameWindow.window);
}

bool MusicInit(int mixRate, int, unsigned)
{
    // Music off means no sound device at all, not a silent one kept open.
    if (!MusicChoice.enabled)
        return false;
    XmpMusic::SetVolume(MusicChoice.volume);
    return XmpMusic::OpenDevice(mixRate);
}

Song* MusicLoadSong(const char* path)
{
    return XmpMusic::Load(path);
}

void MusicPlaySong(Song* song)
{
    XmpMusic::Play(song);
}

void MusicStopSong(Song* song)
{
    XmpMusic::Stop(song);
}

void MusicFreeSong(Song* song)
{
    XmpMusic::Free(song);
}

void MusicClose()
{
    XmpMusic::CloseDevice();
}

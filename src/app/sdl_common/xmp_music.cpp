// xmp_music.cpp: the song player behind the music calls, libxmp fed by SDL's audio thread.
#include "app/sdl_common/xmp_music.h"
#include "app/platform.h"
#include "app/xmp/xmp_song.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace XmpMusic {
namespace {

// Everything here but `playing`, `renderedFrames` and `peak` belongs to the main thread.
// Those three are shared with the audio callback and touched only with the device locked.
struct PlayerState {
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    int volume = 100;  // libxmp's mixer volume, whose own default is this full level
    bool ownsAudioSubsystem = false;
    Song* playing = nullptr;
    std::uint64_t renderedFrames = 0;
    int peak = 0;
};
PlayerState Player;

void FillAudio(void*, Uint8* stream, int length)
{
    if (!Player.playing) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    // Loop count 0: the module starts over at its end, for ever.
    if (xmp_play_buffer(Player.playing->context, stream, length, 0) != 0) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    const int count = length / 2;
    for (int i = 0; i < count; ++i) {
        const int magnitude = std::abs(static_cast<int>(samples[i]));
        if (magnitude > Player.peak)
            Player.peak = magnitude;
    }
    Player.renderedFrames += static_cast<std::uint64_t>(length / 4);
}

class DeviceLock {
public:
    DeviceLock() { if (Player.device) SDL_LockAudioDevice(Player.device); }
    ~DeviceLock() { if (Player.device) SDL_UnlockAudioDevice(Player.device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

}  // namespace

bool OpenDevice(int mixRate)
{
    if (Player.device)
        return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogLine("norvex: no sound (%s)", SDL_GetError());
            return false;
        }
        Player.ownsAudioSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = mixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillAudio;
    SDL_AudioSpec have{};
    // SDL converts if the device differs; what libxmp renders is always what we asked.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        LogLine("norvex: no sound (%s)", SDL_GetError());
        if (Player.ownsAudioSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            Player.ownsAudioSubsystem = false;
        }
        return false;
    }
    Player.device = device;
    Player.rate = mixRate;
    Player.renderedFrames = 0;
    Player.peak = 0;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

Song* Load(const char* path)
{
    if (!Player.device)
        return nullptr;
    return LoadXmpSong(path);
}

void Play(Song* song)
{
    if (!song || !Player.device)
        return;
    DeviceLock lock;
    if (Player.playing) {
        xmp_end_player(Player.playing->context);
        Player.playing = nullptr;
    }
    if (xmp_start_player(song->context, Player.rate, 0) == 0) {
        // Mixer settings belong to the player, so they are set once it has started.
        xmp_set_player(song->context, XMP_PLAYER_VOLUME, Player.volume);
        Player.playing = song;
    }
}

void SetVolume(int volume)
{
    DeviceLock lock;
    Player.volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    if (Player.playing)
        xmp_set_player(Player.playing->context, XMP_PLAYER_VOLUME, Player.volume);
}

void Stop(Song* song)
{
    if (!song || !Player.device)
        return;
    DeviceLock lock;
    if (Player.playing == song) {
        xmp_end_player(song->context);
        Player.playing = nullptr;
    }
}

void Free(Song* song)
{
    if (!song)
        return;
    Stop(song);
    FreeXmpSong(song);
}

void CloseDevice()
{
    if (!Player.device)
        return;
    {
        DeviceLock lock;
        if (Player.playing) {
            xmp_end_player(Player.playing->context);
            Player.playing = nullptr;
        }
    }
    SDL_CloseAudioDevice(Player.device);
    Player.device = 0;
    if (Player.ownsAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Player.ownsAudioSubsystem = false;
    }
}

std::uint64_t RenderedFrames()
{
    DeviceLock lock;
    return Player.renderedFrames;
}

int PeakSample()
{
    DeviceLock lock;
    return Player.peak;
}

bool DeviceOpen()
{
    return Player.device != 0;
}

}  // namespace XmpMusic

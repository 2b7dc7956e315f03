// waveout_music.cpp: the music calls on Windows: libxmp renders, waveOut plays.
//
// A mixer thread keeps a few buffers queued on the wave device, refilling each one as
// the device hands it back (CALLBACK_EVENT). The song being played is shared with that
// thread under a mutex; everything else belongs to the game's thread.
#include "app/music_settings.h"
#include "app/platform.h"
#include "app/win32/win32_shell.h"
#include "app/xmp/xmp_song.h"

#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int BufferCount = 4;
constexpr int FramesPerBuffer = 2048;  // about 46 ms each at 44100 Hz
constexpr int BytesPerFrame = 4;       // signed 16-bit stereo

struct WaveBuffer {
    WAVEHDR header{};
    std::vector<std::uint8_t> bytes;
};

struct MusicState {
    HWAVEOUT device = nullptr;
    HANDLE bufferDone = nullptr;
    int rate = 0;
    std::array<WaveBuffer, BufferCount> buffers;
    std::thread mixer;
    std::mutex lock;     // guards playing and quit
    Song* playing = nullptr;
    bool quit = false;
};
MusicState Music;

// Fills one buffer with the next stretch of the song, or silence.
void Render(WaveBuffer& buffer)
{
    const int length = static_cast<int>(buffer.bytes.size());
    std::lock_guard<std::mutex> guard(Music.lock);
    // Loop count 0: the module starts over at its end, for ever.
    if (!Music.playing || xmp_play_buffer(Music.playing->context, buffer.bytes.data(), length, 0) != 0)
        std::memset(buffer.bytes.data(), 0, buffer.bytes.size());
}

void MixerThread()
{
    for (WaveBuffer& buffer : Music.buffers) {
        Render(buffer);
        waveOutWrite(Music.device, &buffer.header, sizeof(WAVEHDR));
    }
    for (;;) {
        WaitForSingleObject(Music.bufferDone, INFINITE);
        {
            std::lock_guard<std::mutex> guard(Music.lock);
            if (Music.quit)
                return;
        }
        for (WaveBuffer& buffer : Music.buffers) {
            if (!(buffer.header.dwFlags & WHDR_DONE))
                continue;
            buffer.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            Render(buffer);
            waveOutWrite(Music.device, &buffer.header, sizeof(WAVEHDR));
        }
    }
}

void EndPlayer()
{
    if (Music.playing) {
        xmp_end_player(Music.playing->context);
        Music.playing = nullptr;
    }
}

}  // namespace

// The channel count and flags only matter to the sound library the game was written
// for; libxmp mixes every channel a module has.
bool MusicInit(int mixRate, int, unsigned)
{
    if (Music.device)
        return true;
    // Music off means no sound device at all, not a silent one kept open.
    if (mixRate <= 0 || !MusicChoice.enabled)
        return false;

    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(mixRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = BytesPerFrame;
    format.nAvgBytesPerSec = format.nSamplesPerSec * BytesPerFrame;

    Music.bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!Music.bufferDone)
        return false;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(Music.bufferDone), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        CloseHandle(Music.bufferDone);
        Music.bufferDone = nullptr;
        return false;
    }
    Music.device = device;
    Music.rate = mixRate;
    Music.quit = false;
    for (WaveBuffer& buffer : Music.buffers) {
        buffer.bytes.assign(static_cast<std::size_t>(FramesPerBuffer) * BytesPerFrame, 0);
        std::memset(&buffer.header, 0, sizeof buffer.header);
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.bytes.data());
        buffer.header.dwBufferLength = static_cast<DWORD>(buffer.bytes.size());
        waveOutPrepareHeader(Music.device, &buffer.header, sizeof(WAVEHDR));
    }
    Music.mixer = std::thread(MixerThread);
    return true;
}

Song* MusicLoadSong(const char* path)
{
    if (!Music.device)
        return nullptr;
    return LoadXmpSong(path);
}

void MusicPlaySong(Song* song)
{
    if (!song || !Music.device)
        return;
    std::lock_guard<std::mutex> guard(Music.lock);
    EndPlayer();
    if (xmp_start_player(song->context, Music.rate, 0) == 0) {
        // The same 0..100 scale as on Linux: libxmp's mixer volume, set once the player
        // has started.
        xmp_set_player(song->context, XMP_PLAYER_VOLUME, std::min(std::max(MusicChoice.volume, 0), 100));
        Music.playing = song;
    }
}

void MusicStopSong(Song* song)
{
    if (!song || !Music.device)
        return;
    std::lock_guard<std::mutex> guard(Music.lock);
    if (Music.playing == song)
        EndPlayer();
}

void MusicFreeSong(Song* song)
{
    if (!song)
        return;
    MusicStopSong(song);
    FreeXmpSong(song);
}

void MusicClose()
{
    if (!Music.device)
        return;
    {
        std::lock_guard<std::mutex> guard(Music.lock);
        EndPlayer();
        Music.quit = true;
    }
    SetEvent(Music.bufferDone);
    if (Music.mixer.joinable())
        Music.mixer.join();
    waveOutReset(Music.device);
    for (WaveBuffer& buffer : Music.buffers)
        waveOutUnprepareHeader(Music.device, &buffer.header, sizeof(WAVEHDR));
    waveOutClose(Music.device);
    CloseHandle(Music.bufferDone);
    Music.device = nullptr;
    Music.bufferDone = nullptr;
}

// web_music.cpp: the music in the browser: libxmp renders the song into a buffer that a
// Web Audio script processor on the page plays.
//
// Browsers start sound only after a gesture, so the audio context is made on the first
// key press (WebStartAudio); until then the song waits at its beginning. Everything runs
// on the page's one thread: the processor's callback comes between frames.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/platform.h"
#include "app/web/web_port.h"
#include "app/xmp/xmp_song.h"

namespace {

struct PlayerState {
    int rate = 0;  // 0 until MusicInit
    Song* playing = nullptr;
    std::vector<std::int16_t> interleaved;
    std::vector<float> planar;  // left channel, then right, for the page to copy
    double renderedFrames = 0;
    int peak = 0;
};
PlayerState Player;

}  // namespace

// `frames` stereo frames of the song (silence when none plays), as `frames` left samples
// followed by `frames` right ones in [-1, 1]. The page's audio callback calls it.
extern "C" EMSCRIPTEN_KEEPALIVE float* NorvexRenderAudio(int frames)
{
    const std::size_t count = static_cast<std::size_t>(frames > 0 ? frames : 0);
    Player.interleaved.assign(count * 2, 0);
    Player.planar.assign(count * 2, 0.0f);
    if (Player.playing && count > 0 &&
        xmp_play_buffer(Player.playing->context, Player.interleaved.data(),
                        static_cast<int>(count * 2 * sizeof(std::int16_t)), 0) == 0) {
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t channel = 0; channel < 2; ++channel) {
                const int sample = Player.interleaved[i * 2 + channel];
                Player.peak = std::max(Player.peak, std::abs(sample));
                Player.planar[channel * count + i] = static_cast<float>(sample) / 32768.0f;
            }
        }
        Player.renderedFrames += static_cast<double>(count);
    }
    return Player.planar.data();
}

// For the browser test: stereo frames rendered from a song so far, and the largest
// absolute sample among them.
extern "C" EMSCRIPTEN_KEEPALIVE double NorvexAudioFrames()
{
    return Player.renderedFrames;
}

extern "C" EMSCRIPTEN_KEEPALIVE int NorvexAudioPeak()
{
    return Player.peak;
}

// The audio context and its processor, made once, on the page's first key press.
EM_JS(void, WebStartAudio, (int rate), {
    if (Module.audio || !rate)
        return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
        console.log('norvex: no Web Audio: the game stays silent');
        return;
    }
    const audio = new Context({ sampleRate: rate });
    const processor = audio.createScriptProcessor(4096, 0, 2);
    processor.onaudioprocess = function (event) {
        const out = event.outputBuffer;
        const frames = out.length;
        const at = _NorvexRenderAudio(frames) >> 2;
        out.getChannelData(0).set(HEAPF32.subarray(at, at + frames));
        out.getChannelData(1).set(HEAPF32.subarray(at + frames, at + 2 * frames));
    };
    processor.connect(audio.destination);
    audio.resume();
    Module.audio = audio;
    Module.audioProcessor = processor;  // kept reachable, or the browser may drop it
});

void WebAudioGesture()
{
    WebStartAudio(Player.rate);
}

bool MusicInit(int mixRate, int, unsigned)
{
    Player.rate = mixRate;
    Player.renderedFrames = 0;
    Player.peak = 0;
    return true;
}

Song* MusicLoadSong(const char* path)
{
    if (!Player.rate)
        return nullptr;
    return LoadXmpSong(path);
}

void MusicPlaySong(Song* song)
{
    if (!song || !Player.rate)
        return;
    if (Player.playing) {
        xmp_end_player(Player.playing->context);
        Player.playing = nullptr;
    }
    if (xmp_start_player(song->context, Player.rate, 0) == 0)
        Player.playing = song;
}

void MusicStopSong(Song* song)
{
    if (song && Player.playing == song) {
        xmp_end_player(song->context);
        Player.playing = nullptr;
    }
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
    if (Player.playing)
        MusicStopSong(Player.playing);
    Player.rate = 0;
    EM_ASM({
        if (Module.audio) {
            Module.audio.close();
            Module.audio = null;
        }
    });
}

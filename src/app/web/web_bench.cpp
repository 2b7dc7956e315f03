// web_bench.cpp: the play-frame benchmark in the page: a circling game with the snake held
// at 99 segments, drawn frame after frame, as bench_render_play_frame does natively.
#include <GLES2/gl2.h>
#include <emscripten.h>

#include "app/platform.h"
#include "app/web/web_port.h"
#include "game/flow.h"
#include "game/snake_rules.h"

namespace {

struct BenchFigures {
    double wallMs = 0;        // a frame until WebGL has drawn it
    double mainThreadMs = 0;  // the game's own work on the page's thread
};
BenchFigures Figures;

// One frame; the one-pixel read waits until WebGL has really drawn it, as glFinish does
// natively. Returns the time spent before that wait.
double Frame()
{
    const double start = emscripten_get_now();
    if (Flow.Screen != Screen::Playing)
        StartNewGame();
    Play.SnakeLength = 99;
    WebAdvanceScriptedClock(30);
    RunFrame();
    const double drawn = emscripten_get_now();
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return drawn - start;
}

}  // namespace

// Plays `warmUp` frames, then measures `frames`; returns the wall milliseconds a frame
// (NorvexBenchMainThreadMs: the part of it spent in the game's own code).
extern "C" EMSCRIPTEN_KEEPALIVE double NorvexBenchPlayFrames(int warmUp, int frames)
{
    WebStartScriptedGame("");
    if (!WebWindowReady() || frames <= 0)
        return -1;
    StartNewGame();
    Shell.KeyTable[KeyLeft] = 1;
    for (int i = 0; i < warmUp; ++i)
        Frame();
    double mainThread = 0;
    const double start = emscripten_get_now();
    for (int i = 0; i < frames; ++i)
        mainThread += Frame();
    Figures.wallMs = (emscripten_get_now() - start) / frames;
    Figures.mainThreadMs = mainThread / frames;
    return Figures.wallMs;
}

extern "C" EMSCRIPTEN_KEEPALIVE double NorvexBenchMainThreadMs()
{
    return Figures.mainThreadMs;
}

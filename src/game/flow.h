// flow.h: the frame driver: application phase, current screen, frame timing, Escape.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

struct Model;
struct Song;

// A value outside these makes RunFrame do nothing.
enum class AppPhase : std::int32_t { Loading = 0, Running = 1, ShuttingDown = 2 };
// The game opens on the main menu.
enum class Screen : std::int32_t { Playing = 0, Highscores = 1, MainMenu = 2 };

constexpr int kSegmentModelCount = 99;
constexpr int kHeadFrameCount = 5;
constexpr int kAppleModelCount = 3;  // one per apple in play

// FrameStep per millisecond: the float nearest 1/30 (bit pattern 0x3D088889).
constexpr float kFrameStepPerMs = 0.033333335f;

struct FlowState {
    ::AppPhase AppPhase = ::AppPhase::Loading;
    ::Screen Screen = ::Screen::MainMenu;  // change it through ChangeScreen
    float FrameStep = 0.0f;
    std::uint32_t LastFrameTime = 0;
    bool EscapeLatch = false;
    Song* MusicSong = nullptr;
};
extern FlowState Flow;

// The models loaded at start and kept for the whole run.
struct ModelSlots {
    std::unique_ptr<Model> ArenaModel;
    std::unique_ptr<Model> HeadModel;
    std::array<std::unique_ptr<Model>, kHeadFrameCount> HeadFrames;
    std::array<std::unique_ptr<Model>, kSegmentModelCount> SegmentModels;
    std::array<std::unique_ptr<Model>, kAppleModelCount> AppleModels;  // drawn at Play.Apples[i]
};
extern ModelSlots Models;

// One call per loop iteration: loading, a running frame, or the shutdown.
void RunFrame();

// The one way screens change: from the next frame on `next` runs, at its own frame pace.
void ChangeScreen(Screen next);

// Smooth play, for a shell that draws more often than the rules step. Steps keep their
// 30 ms pace and the menus draw only in their steps; in play the shell draws pictures in
// between with DrawBetweenSteps, and steps then leave the play picture to it.
void SetSmoothPlay(bool smooth);
// Whether the last step ran the play screen (the pictures in between have something to
// show, and a lost focus pauses the game).
bool PlayStepLast();
// Draws the play picture `alpha` (0..1) of the way from the step before the last one to
// the last one: at 1 exactly the last step's picture. False, drawing nothing, when the
// last step was no play step.
bool DrawBetweenSteps(float alpha);
// The next step measures its time from now, not from the last step (after a pause).
void RestartFrameClock();

// The frame driver's record and the model slots back to program start (ResetAllState).
void ResetFlowState();

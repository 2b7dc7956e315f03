// picture_target.h: where the game draws its picture and how it reaches the window: a
// 640x480 offscreen framebuffer scaled into the letterbox, or straight into the
// letterbox, with black bars round it. The same GL code for every backend.
#pragma once

#include "app/display_geometry.h"

#include <cstdint>

enum class PictureTargetKind {
    Window,       // straight into the window at 640x480 from its corner, as of old
    Letterbox,    // straight into the letterboxed viewport at the window's resolution
    Framebuffer,  // into a 640x480 framebuffer object, scaled up when presented
};

struct PictureTargetState {
    PictureTargetKind kind = PictureTargetKind::Window;
    int drawableWidth = 0;  // the window's size in pixels
    int drawableHeight = 0;
    PixelRect picture;  // where the picture lands in the window
    std::uint32_t framebuffer = 0;
    std::uint32_t colourBuffer = 0;
    std::uint32_t depthBuffer = 0;
    bool submitted = false;  // FinishPicture done for the picture about to be swapped
};
extern PictureTargetState PictureTarget;

// Looks up a GL entry point by name (SDL_GL_GetProcAddress, wglGetProcAddress).
using GlProcLookup = void* (*)(const char* name);

// Sets up drawing for a window whose drawable is width x height pixels, with the GL
// context current and InitGLState done: a framebuffer object when `internal` is asked
// and the driver has them (else the letterbox), the letterbox otherwise. Returns what it
// chose.
PictureTargetKind StartPictureTarget(bool internal, GlProcLookup lookup, int width, int height);

// The window's drawable changed size: the letterbox follows.
void ResizePictureTarget(int width, int height);

// Before the buffer swap: the picture into its letterbox, the bars black; the GL state
// the game relies on is left as the game set it, and the game's next picture goes to
// the same target again.
void FinishPicture();

// FinishPicture and a flush, so that the driver draws the picture while the caller goes
// on: steps may then run before the swap, and their drawing (a step clears the target)
// queues behind the picture. Only for the framebuffer target, where it returns true; in
// the letterbox such a clear would wipe the picture before it is shown.
bool SubmitPicture();
// What the swap calls first: FinishPicture, unless SubmitPicture did it already.
void CompletePicture();

// Where the game's finished picture stands before FinishPicture, in the framebuffer it
// was drawn into: all of the 640x480 offscreen one, the window's 640x480 corner, or the
// letterbox at the window's resolution.
PixelRect PictureRect();

// Back to drawing straight into the window (the context is about to go).
void StopPictureTarget();

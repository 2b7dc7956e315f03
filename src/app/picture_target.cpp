// picture_target.cpp: the offscreen 640x480 picture and the letterbox it is shown in.
#include "app/picture_target.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Gives the game a place to draw its picture and shows it on the window, either by scaling an
// offscreen framebuffer onto it or by letting the game draw straight into a letterboxed part.
// StartPictureTarget picks the way and ResizePictureTarget refits the letterbox. At the end of a
// frame, CompletePicture shows the picture unless SubmitPicture has already done so. These
// functions share PictureTarget and the loaded Calls, and they need the window's GL context
// current, also in StopPictureTarget, which deletes GL objects.
PictureTargetState PictureTarget;

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

// The framebuffer calls, from GL 3.0 / ARB_framebuffer_object or EXT_framebuffer_object
// with EXT_framebuffer_blit: the same signatures and enum values under both names.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
};
FramebufferCalls Calls;

bool HasExtension(const char* name)
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    const std::size_t length = std::strlen(name);
    // The name must match a whole word of the space-separated list. A hit inside a longer name is
    // passed over and the search goes on one character later.
    for (const char* at = std::strstr(all, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == all || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

int GlMajorVersion()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi stops at the dot, so "3.3.0" gives 3. A missing version, or one that does not begin
    // with a number, gives 0 and leaves the choice to the extensions.
    return version ? std::atoi(version) : 0;
}

template <typename T>
bool Look(GlProcLookup lookup, const char* name, const char* suffix, T& out)
{
    // For example, glBindFramebuffer with the suffix EXT is looked up as glBindFramebufferEXT.
    char full[64];
    std::snprintf(full, sizeof full, "%s%s", name, suffix);
    out = reinterpret_cast<T>(lookup(full));
    return out != nullptr;
}

bool LoadCalls(GlProcLookup lookup)
{
    // Entry points may resolve whether or not the driver supports them: ask first.
    const char* suffix = nullptr;
    // The ARB extension uses the core names, without a suffix. The EXT way needs two extensions
    // because the blit is a separate one there.
    if (GlMajorVersion() >= 3 || HasExtension("GL_ARB_framebuffer_object"))
        suffix = "";
    else if (HasExtension("GL_EXT_framebuffer_object") && HasExtension("GL_EXT_framebuffer_blit"))
        suffix = "EXT";
    if (!suffix || !lookup)
        return false;
    // Filled as a local first, so Calls is replaced only when every entry point was found and
    // never holds part of a set.
    FramebufferCalls c;
    const bool all = Look(lookup, "glGenFramebuffers", suffix, c.genFramebuffers) &&
                     Look(lookup, "glDeleteFramebuffers", suffix, c.deleteFramebuffers) &&
                     Look(lookup, "glBindFramebuffer", suffix, c.bindFramebuffer) &&
                     Look(lookup, "glGenRenderbuffers", suffix, c.genRenderbuffers) &&
                     Look(lookup, "glDeleteRenderbuffers", suffix, c.deleteRenderbuffers) &&
                     Look(lookup, "glBindRenderbuffer", suffix, c.bindRenderbuffer) &&
                     Look(lookup, "glRenderbufferStorage", suffix, c.renderbufferStorage) &&
                     Look(lookup, "glFramebufferRenderbuffer", suffix, c.framebufferRenderbuffer) &&
                     Look(lookup, "glCheckFramebufferStatus", suffix, c.checkFramebufferStatus) &&
                     Look(lookup, "glBlitFramebuffer", suffix, c.blitFramebuffer);
    if (all)
        Calls = c;
    return all;
}

void DeleteBuffers()
{
    PictureTargetState& t = PictureTarget;
    if (t.framebuffer) {
        Calls.bindFramebuffer(GL_FRAMEBUFFER, 0);
        Calls.deleteFramebuffers(1, &t.framebuffer);
    }
    // GL ignores the name 0 when deleting, so a single missing buffer needs no case of its own.
    const GLuint buffers[2] = {t.colourBuffer, t.depthBuffer};
    if (buffers[0] || buffers[1])
        Calls.deleteRenderbuffers(2, buffers);
    t.framebuffer = t.colourBuffer = t.depthBuffer = 0;
}

// A 640x480 colour and depth target, bound; false (and nothing left) when the driver
// will not complete it.
bool MakeFramebuffer()
{
    PictureTargetState& t = PictureTarget;
    GLuint framebuffer = 0, buffers[2] = {0, 0};
    Calls.genFramebuffers(1, &framebuffer);
    Calls.genRenderbuffers(2, buffers);
    // The names go into the shared state before the completeness check, because DeleteBuffers
    // frees what it finds there.
    t.framebuffer = framebuffer;
    t.colourBuffer = buffers[0];
    t.depthBuffer = buffers[1];
    Calls.bindRenderbuffer(GL_RENDERBUFFER, t.colourBuffer);
    Calls.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kPictureWidth, kPictureHeight);
    Calls.bindRenderbuffer(GL_RENDERBUFFER, t.depthBuffer);
    Calls.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kPictureWidth, kPictureHeight);
    Calls.bindRenderbuffer(GL_RENDERBUFFER, 0);
    Calls.bindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    Calls.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colourBuffer);
    Calls.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthBuffer);
    if (Calls.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DeleteBuffers();
        return false;
    }
    return true;
}

// The game's viewport and scissor: the whole 640x480 target, or the letterbox.
void AimGame()
{
    const PictureTargetState& t = PictureTarget;
    if (t.kind == PictureTargetKind::Letterbox) {
        glViewport(t.picture.x, t.picture.y, t.picture.width, t.picture.height);
        // glClear ignores the viewport, so it is the scissor that keeps the game's clear inside
        // the letterbox.
        glScissor(t.picture.x, t.picture.y, t.picture.width, t.picture.height);
    } else {
        glViewport(0, 0, kPictureWidth, kPictureHeight);
        glScissor(0, 0, kPictureWidth, kPictureHeight);
    }
}

// Needs the scissor test on, or glClear would cover the whole target. The scissor is left at this
// rectangle, which is why FinishPicture calls AimGame after the bars.
void ClearRect(int x, int y, int width, int height)
{
    // Skips a bar that does not exist; a negative size would also be a GL error in glScissor.
    if (width <= 0 || height <= 0)
        return;
    glScissor(x, y, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Black round the picture. The clear colour is the game's, black with alpha one half.
void ClearBars()
{
    const PictureTargetState& t = PictureTarget;
    const PixelRect& p = t.picture;
    // The side bars take the full height and the other two only the picture's width, so no corner
    // is cleared twice. With a 1920x1080 drawable and a 1440x1080 picture at x 240, the right bar
    // starts at 1680 and is 1920 - 240 - 1440 = 240 wide, and the last two have height 0.
    ClearRect(0, 0, p.x, t.drawableHeight);
    ClearRect(p.x + p.width, 0, t.drawableWidth - p.x - p.width, t.drawableHeight);
    ClearRect(p.x, 0, p.width, p.y);
    ClearRect(p.x, p.y + p.height, p.width, t.drawableHeight - p.y - p.height);
}

}  // namespace

PictureTargetKind StartPictureTarget(bool internal, GlProcLookup lookup, int width, int height)
{
    // Buffer names from an earlier target are forgotten here, not deleted, so StopPictureTarget
    // has to come first.
    PictureTarget = PictureTargetState{};
    PictureTarget.kind = PictureTargetKind::Letterbox;
    if (internal && LoadCalls(lookup) && MakeFramebuffer())
        PictureTarget.kind = PictureTargetKind::Framebuffer;
    // Comes after the kind is settled, because the picture rectangle and the viewport both depend
    // on it.
    ResizePictureTarget(width, height);
    return PictureTarget.kind;
}

void ResizePictureTarget(int width, int height)
{
    PictureTargetState& t = PictureTarget;
    t.drawableWidth = width;
    t.drawableHeight = height;
    t.picture = t.kind == PictureTargetKind::Window ? PixelRect{0, 0, kPictureWidth, kPictureHeight}
                                                    : LetterboxRect(width, height);
    AimGame();
}

void FinishPicture()
{
    PictureTargetState& t = PictureTarget;
    switch (t.kind) {
    case PictureTargetKind::Window:
        return;
    case PictureTargetKind::Letterbox:
        // The game's own clear covered the picture; the bars are ours.
        ClearBars();
        AimGame();
        return;
    case PictureTargetKind::Framebuffer: {
        Calls.bindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
        Calls.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The bars alone: the picture covers the rest, and on a software renderer a
        // whole-window clear costs as much as the picture's own.
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glEnable(GL_SCISSOR_TEST);
        ClearBars();
        glDisable(GL_SCISSOR_TEST);  // a blit is clipped by it too
        const PixelRect& p = t.picture;
        Calls.blitFramebuffer(0, 0, kPictureWidth, kPictureHeight, p.x, p.y, p.x + p.width, p.y + p.height,
                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // GL_FRAMEBUFFER binds both the read and the draw side, so the game's next frame goes to
        // the offscreen picture again.
        Calls.bindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
        AimGame();
        return;
    }
    }
}

bool SubmitPicture()
{
    if (PictureTarget.kind != PictureTargetKind::Framebuffer)
        return false;
    // A second call before CompletePicture shows nothing more but still returns true.
    if (!PictureTarget.submitted) {
        FinishPicture();
        glFlush();
        PictureTarget.submitted = true;
    }
    return true;
}

void CompletePicture()
{
    if (!PictureTarget.submitted)
        FinishPicture();
    // Cleared for the next frame; while it stays set, SubmitPicture shows nothing new.
    PictureTarget.submitted = false;
}

PixelRect PictureRect()
{
    // For a framebuffer, the stored picture rectangle is where the blit lands in the window, not
    // where the game draws, so the full 640x480 is returned instead.
    if (PictureTarget.kind == PictureTargetKind::Letterbox)
        return PictureTarget.picture;
    return PixelRect{0, 0, kPictureWidth, kPictureHeight};
}

void StopPictureTarget()
{
    // Must come before the reset below, which drops the buffer names.
    if (PictureTarget.kind == PictureTargetKind::Framebuffer)
        DeleteBuffers();
    PictureTarget = PictureTargetState{};
}

// shell_events.cpp: key events to virtual-key codes, and the paced message loop.
#include "app/sdl_common/shell_events.h"

#include "app/platform.h"

#include <array>
#include <chrono>
#include <thread>

namespace {

struct ShellEventState {
    std::array<bool, 256> pressedSinceFrame{};  // went down since the last frame started
    std::array<bool, 256> releaseHeld{};        // went up again before a frame saw it
};
ShellEventState Events;

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 112 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 97 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return KeyBackspace;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyEnter;
    case SDLK_ESCAPE: return KeyEscape;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_UP: return KeyUp;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_DOWN: return KeyDown;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    default: return 0;
    }
}

ShellEventResult HandleShellEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        return ShellEventResult::Quit;
    case SDL_KEYDOWN: {
        // A key pressed with Alt held is a system key: the game never sees it.
        if (event.key.keysym.mod & KMOD_ALT)
            break;
        const int vk = VirtualKeyFromSdl(event.key.keysym.sym);
        if (vk == 0)
            break;
        const auto index = static_cast<std::size_t>(vk);
        if (!Shell.KeyTable[index])
            Events.pressedSinceFrame[index] = true;
        Events.releaseHeld[index] = false;
        Shell.KeyTable[index] = 1;  // repeats just set it again
        break;
    }
    case SDL_KEYUP: {
        // Releases count even with Alt held, so a key let go while Alt is down does not
        // stay pressed for the game.
        const int vk = VirtualKeyFromSdl(event.key.keysym.sym);
        if (vk == 0)
            break;
        const auto index = static_cast<std::size_t>(vk);
        if (Events.pressedSinceFrame[index])
            Events.releaseHeld[index] = true;
        else
            Shell.KeyTable[index] = 0;
        break;
    }
    default:
        break;
    }
    return ShellEventResult::Handled;
}

void ReleaseKeysSeenByFrame()
{
    for (std::size_t key = 0; key < Shell.KeyTable.size(); ++key) {
        if (Events.releaseHeld[key])
            Shell.KeyTable[key] = 0;
    }
    Events = ShellEventState{};
}

void ResetShellEvents()
{
    Events = ShellEventState{};
}

std::uint64_t MonotonicMicroseconds()
{
    static const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t ticks = SDL_GetPerformanceCounter();
    return ticks / frequency * 1000000u + ticks % frequency * 1000000u / frequency;
}

int RunMessageLoop(const MessageLoop& loop)
{
    bool started = false;
    std::uint64_t lastStartUs = 0;
    while (Shell.LoopRunning) {
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            if (HandleShellEvent(event) == ShellEventResult::Quit)
                return 0;
            continue;
        }
        const std::uint64_t now = loop.clockUs();
        const std::uint64_t periodUs = std::uint64_t{Shell.FramePeriodMs} * 1000u;
        if (started && now - lastStartUs < periodUs) {
            // Sleep until the next frame is due. Events that arrive meanwhile wait in
            // SDL's queue: only a frame reads the key table, and every pending event is
            // handled before it starts. (SDL_WaitEventTimeout would wake for them, but
            // where the video driver cannot wait, offscreen for one, it polls every
            // millisecond.)
            std::this_thread::sleep_for(std::chrono::microseconds(periodUs - (now - lastStartUs)));
            continue;
        }
        started = true;
        lastStartUs = now;
        loop.frame();
        ReleaseKeysSeenByFrame();
        loop.present();
    }
    return 0;
}

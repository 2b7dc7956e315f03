// sdl_events.cpp: SDL's events as the shell's events.
#include "app/sdl/sdl_port.h"

#include "app/platform.h"

// Translates SDL events for the shell and feeds them in one at a time. A pumped event is offered
// to the controllers first, and only what they decline is converted and delivered to the shell.
// Keys become virtual-key codes by offset within SDL's contiguous ranges, so SDLK_c gives 67 and
// SDLK_F12 gives 123, the screenshot key; the rest go through a table, including keypad 0, which
// SDL numbers after keypad 9.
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

ShellEvent ShellEventFromSdl(const SDL_Event& event)
{
    ShellEvent out;
    switch (event.type) {
    case SDL_QUIT:
        out.kind = ShellEventKind::Quit;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.virtualKey = VirtualKeyFromSdl(event.key.keysym.sym);
        // An unmapped key leaves before the kind is set, so the shell sees neither a press nor a
        // release for it.
        if (out.virtualKey == 0)
            break;
        out.kind = event.type == SDL_KEYDOWN ? ShellEventKind::KeyDown : ShellEventKind::KeyUp;
        // Alt marks presses only; a release is never a system key, even with Alt still down.
        out.systemKey = event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_ALT) != 0;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = ShellEventKind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = ShellEventKind::FocusLost; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = ShellEventKind::Resized;
            out.width = event.window.data1;
            out.height = event.window.data2;
            break;
        default: break;
        }
        break;
    default:
        break;
    }
    return out;
}

void DeliverSdlEvent(const SDL_Event& event)
{
    if (!HandleControllerEvent(event))
        DeliverShellEvent(ShellEventFromSdl(event));
}

bool SdlPumpEvent()
{
    SDL_Event event;
    // True means an event was taken, even one of no use to the shell, so a caller can loop until
    // false to drain the queue.
    if (!SDL_PollEvent(&event))
        return false;
    DeliverSdlEvent(event);
    return true;
}

// web_main.cpp: the browser's entry point: the page's keys and focus through the shell
// core's rules, and one game frame per animation frame once the frame period has passed.
//
// The page (index.html) preloads the game's data into /game and starts the game once the
// saved highscore table has been read (web_storage.cpp); with ?replay in its address it
// waits instead for a replay to be asked for (web_replay.cpp).
#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/platform.h"
#include "app/shell_core.h"
#include "app/web/web_port.h"
#include "game/flow.h"
#include "game/loading_prefetch.h"

namespace {

struct LoopState {
    bool hidden = false;
    std::uint64_t lastFrameUs = 0;
    bool sawKey = false;
    int frames = 0;
};
LoopState Loop;

// Keys the game reads; the browser's own use of them (scrolling, going back) is stopped
// while the page has the keyboard.
bool GameKey(unsigned long code)
{
    return code == KeyBackspace || code == KeyEnter || code == KeyEscape ||
           (code >= KeyLeft && code <= KeyDown) || (code >= 'A' && code <= 'Z');
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*)
{
    const unsigned long code = event->keyCode;  // the Windows virtual-key code for these keys
    if (!GameKey(code))
        return EM_FALSE;
    ShellEvent shellEvent;
    shellEvent.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? ShellEventKind::KeyDown : ShellEventKind::KeyUp;
    shellEvent.virtualKey = static_cast<int>(code);
    shellEvent.systemKey = event->altKey;
    DeliverShellEvent(shellEvent);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !Loop.sawKey) {
        // Browsers start sound only after a gesture: the first key press is one.
        Loop.sawKey = true;
        WebAudioGesture();
    }
    return EM_TRUE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*)
{
    ShellEvent event;
    event.kind = type == EMSCRIPTEN_EVENT_BLUR ? ShellEventKind::FocusLost : ShellEventKind::FocusGained;
    DeliverShellEvent(event);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    Loop.hidden = event->hidden;
    if (!Loop.hidden) {
        // The time away is no game time, and the releases of keys held when the page went
        // away were never heard: the shell lets go of them as for a lost focus.
        ShellEvent lost;
        lost.kind = ShellEventKind::FocusLost;
        DeliverShellEvent(lost);
        ShellEvent gained;
        gained.kind = ShellEventKind::FocusGained;
        DeliverShellEvent(gained);
        RestartFrameClock();
    }
    return EM_FALSE;
}

void Iteration()
{
    if (!WebStorageReady() || Loop.hidden)
        return;
    // The page's frames come at the display's rate; the game steps at its own pace.
    const std::uint64_t now = PortClockMicroseconds();
    if (now - Loop.lastFrameUs + 1000u < std::uint64_t{Shell.FramePeriodMs} * 1000u)
        return;
    Loop.lastFrameUs = now;
    RunFrame();
    ReleaseKeysSeenByFrame();
    // The second frame is the first one drawn after loading (the menu): the time since
    // the page was opened is what a player waits.
    if (++Loop.frames == 2)
        EM_ASM(Module.firstFrameMs = performance.now(););
    WebSaveTableIfChanged();
    if (!Shell.LoopRunning) {
        emscripten_cancel_main_loop();
        // A window that could not open has put its own message on the page.
        if (Shell.ExitCode == 0)
            EM_ASM(if (Module.gameEnded) Module.gameEnded(););
    }
}

}  // namespace

// The screen shown (0 play, 1 highscores, 2 menu), for the browser test to wait on.
extern "C" EMSCRIPTEN_KEEPALIVE int NorvexScreen()
{
    return static_cast<int>(Flow.Screen);
}

int main()
{
    // Without shared memory (which would need special page headers) there is no second
    // thread: loading reads everything on this one.
    PrefetchOptions.threadAllowed = false;
    if (EM_ASM_INT(return Module.replayPage ? 1 : 0;)) {
        EM_ASM(if (Module.replayReady) Module.replayReady(););
        return 0;
    }
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    WebMountTableStorage();
    emscripten_set_main_loop(Iteration, 0, 0);
    return 0;
}

// win32_messages_test.cpp: the Win32 backend's message translation, compiled natively,
// and the key timing table through it and the shell core.
#include "app/platform.h"
#include "app/win32/window_messages.h"
#include "key_timing.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

namespace Wm = WindowMessage;

// lParam bit 29: the context code, set while Alt is held.
constexpr std::intptr_t kAltHeld = std::intptr_t{1} << 29;

// Each row checks every field of the translated event, so it also fixes the fields its message
// does not use at 0 or false. The system-key flag follows the message, not the Alt bit: F10
// arrives as SysKeyDown with lParam 0 and still sets it, while SysKeyUp with Alt held leaves it
// false. The code 256 + KeyEnter is 269, whose low byte is 13, so a translation that cut the code
// to a byte would wrongly report Enter.
TEST(ShellEventFromWindowMessage, MeaningOfEachMessage)
{
    const struct {
        const char* name;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        ShellEventKind kind;
        int vk;
        bool systemKey;
        int width, height;
    } cases[] = {
        {"key down", Wm::KeyDown, KeyLeft, 0x014B0001, ShellEventKind::KeyDown, KeyLeft, false, 0, 0},
        {"key up", Wm::KeyUp, KeyLeft, static_cast<std::intptr_t>(0xC14B0001u), ShellEventKind::KeyUp, KeyLeft,
         false, 0, 0},
        {"a letter", Wm::KeyDown, 'W', 0, ShellEventKind::KeyDown, 'W', false, 0, 0},
        {"a key pressed with Alt is a system key", Wm::SysKeyDown, KeyDown, kAltHeld, ShellEventKind::KeyDown,
         KeyDown, true, 0, 0},
        {"F10 alone is a system key too", Wm::SysKeyDown, 121, 0, ShellEventKind::KeyDown, 121, true, 0, 0},
        {"a system key-up is a plain release", Wm::SysKeyUp, KeyDown, kAltHeld, ShellEventKind::KeyUp, KeyDown, false,
         0, 0},
        {"code 0 means nothing", Wm::KeyDown, 0, 0, ShellEventKind::None, 0, false, 0, 0},
        {"codes above 255 mean nothing", Wm::KeyDown, 256 + KeyEnter, 0, ShellEventKind::None, 0, false, 0, 0},
        {"focus gained", Wm::SetFocus, 0, 0, ShellEventKind::FocusGained, 0, false, 0, 0},
        {"focus lost", Wm::KillFocus, 0, 0, ShellEventKind::FocusLost, 0, false, 0, 0},
        {"size: width low, height high", Wm::Size, 0, (960 << 16) | 1280, ShellEventKind::Resized, 0, false, 1280,
         960},
        {"WM_CHAR means nothing", 0x0102, 'w', 0, ShellEventKind::None, 0, false, 0, 0},
        {"WM_DESTROY is the backend's, not an event", 0x0002, 0, 0, ShellEventKind::None, 0, false, 0, 0},
    };
    // EXPECT lets the loop go on after a mismatch, and the streamed name tells which row failed.
    for (const auto& c : cases) {
        const ShellEvent out = ShellEventFromWindowMessage(c.message, c.wParam, c.lParam);
        EXPECT_EQ(out.kind, c.kind) << c.name;
        EXPECT_EQ(out.virtualKey, c.vk) << c.name;
        EXPECT_EQ(out.systemKey, c.systemKey) << c.name;
        EXPECT_EQ(out.width, c.width) << c.name;
        EXPECT_EQ(out.height, c.height) << c.name;
    }
}

// Holds the raw arguments, so translation happens when a message is taken from the queue, not when
// it is posted.
struct Message {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// The thread's message queue as the backend's pump sees it: one message taken and
// dispatched to the window procedure (the translation and the core) per call.
TEST(Win32KeyTimings, TapsReachTheGameThroughTheMessageQueue)
{
    for (const KeyTimingCase& c : KeyTimingCases) {
        std::deque<Message> queue;
        // Takes at most one message per call and returns false once the queue is empty, which
        // tells the caller there is nothing left to deliver.
        const auto pump = [&queue] {
            if (queue.empty())
                return false;
            // Copied out before the pop, since pop_front destroys the element that front refers
            // to.
            const Message m = queue.front();
            queue.pop_front();
            DeliverShellEvent(ShellEventFromWindowMessage(m.message, m.wParam, m.lParam));
            return true;
        };
        // The last callback only posts to the queue; a key change reaches the shell when pump
        // later takes the message. Both callbacks share the queue by reference, so it must outlive
        // this call. The 'E' passed here has to match the one posted below.
        const auto seen = RunKeyTiming(c, 'E', pump, [&queue](bool down, bool alt) {
            // With Alt held, both the message and lParam change, as Windows sends them: a press
            // becomes SysKeyDown with bit 29 set, a release SysKeyUp with the same bit.
            if (down)
                queue.push_back({alt ? Wm::SysKeyDown : Wm::KeyDown, 'E', alt ? kAltHeld : 0});
            else
                queue.push_back({alt ? Wm::SysKeyUp : Wm::KeyUp, 'E', alt ? kAltHeld : 0});
        });
        EXPECT_EQ(seen, c.framesDown) << c;
    }
}

}  // namespace

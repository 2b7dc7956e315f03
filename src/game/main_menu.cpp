// main_menu.cpp: the menu the game opens on: start a game, show the highscores, or quit.
#include "game/main_menu.h"

#include <cstddef>
#include <iterator>
#include <cstdint>

#include "app/platform.h"
#include "game/flow.h"
#include "game/screens.h"
#include "game/snake_rules.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"

MenuState Menu;

namespace {

void OpenHighscores()
{
    ChangeScreen(Screen::Highscores);
}

void Quit()
{
    Flow.AppPhase = AppPhase::ShuttingDown;
}

// The menu, top to bottom; MenuSelection is a row number, and the table's length bounds it.
struct MenuItem {
    const char* text;
    float y;
    float selectedX;      // x = selectedX - selectedShift * MenuPulse
    float selectedShift;  // keeps the word roughly in place while its letters spread
    void (*choose)();     // what Enter on the item does
};

constexpr MenuItem kItems[] = {
    {"start game", 0.3f, -0.2f, 0.25f, StartNewGame},
    {"highscore", 0.15f, -0.2f, 0.25f, OpenHighscores},
    {"quit", 0.0f, -0.24f, 0.16666667f, Quit},
};
constexpr int kItemCount = static_cast<int>(std::size(kItems));
constexpr float kLastItem = static_cast<float>(kItemCount - 1);
constexpr float kItemX = -0.35f;
constexpr float kItemSize = 4.0f;
constexpr float kItemSpacing = 0.7f;

struct Quarter {
    std::size_t quad;
    float x0, y0, x1, y1;
};

// Lower half first, then the upper half; vii1 and vii2 form the top of the picture.
constexpr Quarter kQuarters[4] = {
    {2, -0.5f, -0.5f, 0.0f, 0.0f},
    {3, 0.0f, -0.5f, 0.5f, 0.0f},
    {0, -0.5f, 0.0f, 0.0f, 0.5f},
    {1, 0.0f, 0.0f, 0.5f, 0.5f},
};

}  // namespace

void DrawMenuBackground()
{
    for (OverlayQuad& quad : BackgroundQuads) {
        BeginOverlay();
        quad.plain = false;
        quad.blend = false;
        quad.red = 0.5f;
        quad.green = 0.5f;
        quad.blue = 0.5f;
        quad.alpha = 1.0f;
    }
    for (const Quarter& q : kQuarters)
        BackgroundQuads[q.quad].Draw(q.x0, q.y0, q.x1, q.y1);
}

void RunMainMenu()
{
    DrawMenuBackground();
    AdvancePulse(Menu.MenuPulse, Menu.MenuPulseFalling, Flow.FrameStep);

    for (int i = 0; i < kItemCount; ++i) {
        const MenuItem& item = kItems[i];
        if (Menu.MenuSelection == static_cast<float>(i)) {
            Printer.SetColour(1.0f, 1.0f, 0.0f, 1.0f);
            Printer.Print(item.selectedX - item.selectedShift * Menu.MenuPulse, item.y, item.text,
                          kItemSize, Menu.MenuPulse);
        } else {
            Printer.SetColour(1.0f, 1.0f, 1.0f, 1.0f);
            Printer.Print(kItemX, item.y, item.text, kItemSize, kItemSpacing);
        }
    }

    // Down before Up: both in one frame cancel out, except at the ends where one is a no-op.
    if (IsKeyDown(KeyDown) && !Menu.DownLatch) {
        Menu.DownLatch = true;
        if (Menu.MenuSelection < kLastItem)
            Menu.MenuSelection += 1.0f;
    }
    if (!IsKeyDown(KeyDown))
        Menu.DownLatch = false;

    if (IsKeyDown(KeyUp) && !Menu.UpLatch) {
        Menu.UpLatch = true;
        if (Menu.MenuSelection > 0.0f)
            Menu.MenuSelection -= 1.0f;
    }
    if (!IsKeyDown(KeyUp))
        Menu.UpLatch = false;

    // Enter has no latch: it acts in every frame it is down.
    if (IsKeyDown(KeyEnter)) {
        for (int i = 0; i < kItemCount; ++i) {
            if (Menu.MenuSelection == static_cast<float>(i)) {
                kItems[i].choose();
                break;
            }
        }
    }
}

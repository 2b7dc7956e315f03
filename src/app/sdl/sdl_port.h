// sdl_port.h: the SDL backend's hooks for the shell core (the window is sdl_window.h).
#pragma once

#include "app/sdl/sdl_window.h"
#include "app/shell_core.h"

#include <SDL.h>

// The Windows virtual-key code for an SDL key, or 0 for a key the game has no code for.
int VirtualKeyFromSdl(SDL_Keycode key);

// What an SDL event means to the shell (None for the events it has no use for).
ShellEvent ShellEventFromSdl(const SDL_Event& event);

// Delivers one SDL event: a controller's to the controllers, the rest as ShellEventFromSdl.
void DeliverSdlEvent(const SDL_Event& event);

// Takes one event from SDL's queue and delivers it; false when the queue is empty.
bool SdlPumpEvent();

// Starts SDL's game controller subsystem; every controller, whether plugged in already or
// later, then arrives as an SDL_CONTROLLERDEVICEADDED event. False (and a log line) when
// there is no such subsystem: the game runs on the keyboard.
bool SdlStartControllers();

// Called after every swap: SdlStartControllers once the first drawn picture is on
// screen. Searching the system for devices would otherwise delay that picture, and
// nobody presses a button before seeing one; controllers plugged in already arrive then.
void SdlStartControllersAfterSwap();

// Lets go of what every controller holds, closes them and the subsystem.
void SdlStopControllers();

// Opens a controller that appears, closes one that goes (letting go of what it held),
// and turns the buttons and the left stick of the open ones into game keys. False for an
// event that is not a controller's.
bool HandleControllerEvent(const SDL_Event& event);

// Sleeps the whole time: events that arrive meanwhile wait in SDL's queue, and every
// pending one is handled before the next frame. (SDL_WaitEventTimeout would wake for
// them, but where the video driver cannot wait, offscreen for one, it polls every
// millisecond.)
void SdlWait(std::uint64_t microseconds);

// Finds the game's data from the executable's folder (EnterDataDirectory).
void SdlEnterDataDirectory();

// The loop's hooks for the real game: SDL's events, the window's swap, the clock and
// the process id; the caller adds the frame.
ShellLoopHooks SdlLoopHooks();

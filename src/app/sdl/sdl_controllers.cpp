// sdl_controllers.cpp: game controllers through SDL's game controller API, as game keys.
#include "app/controller_keys.h"
#include "app/platform.h"
#include "app/sdl/sdl_port.h"

#include <memory>
#include <vector>

namespace {

// Keeps a list of open controllers and turns their events into key changes for the game. Each pad
// holds its latest buttons and stick position; an event alters one of these, and the whole state
// then goes through the pad's key mapping, whose changes are delivered under the pad's slot
// number. Events find their pad by SDL's instance id, while the slot is the game's own number.
// Starting waits for the second swap, and stopping closes the pads before the subsystem.
struct CloseController {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};

struct SdlPad {
    SDL_JoystickID id;
    int slot;  // which pad this is to the key table; reused once the pad is gone
    std::unique_ptr<SDL_GameController, CloseController> controller;
    PadInput input;
    PadKeys keys;
};

std::vector<SdlPad> Pads;

// A button the game has no use for gives 0, which changes nothing when it is set in or cleared
// from the button bits.
std::uint32_t PadButtonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadDpadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadDpadDown;
    case SDL_CONTROLLER_BUTTON_A: return PadA;
    case SDL_CONTROLLER_BUTTON_B: return PadB;
    case SDL_CONTROLLER_BUTTON_START: return PadStart;
    case SDL_CONTROLLER_BUTTON_BACK: return PadBack;
    default: return 0;
    }
}

// The pointer is good only until Pads next grows or shrinks, as either can move the elements.
SdlPad* FindPad(SDL_JoystickID id)
{
    for (SdlPad& pad : Pads) {
        if (pad.id == id)
            return &pad;
    }
    return nullptr;
}

// Gives the lowest number no open pad holds: with slots 0 and 2 in use it returns 1.
int FreeSlot()
{
    for (int slot = 0;; ++slot) {
        bool taken = false;
        for (const SdlPad& pad : Pads)
            taken = taken || pad.slot == slot;
        if (!taken)
            return slot;
    }
}

void OpenPad(int deviceIndex)
{
    std::unique_ptr<SDL_GameController, CloseController> controller(SDL_GameControllerOpen(deviceIndex));
    if (!controller) {
        LogLine("norvex: cannot open game controller %d (%s)", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    if (FindPad(id))
        return;  // already open: the extra reference closes with `controller`
    Pads.push_back(SdlPad{id, FreeSlot(), std::move(controller), PadInput{}, PadKeys{}});
}

void ClosePad(SDL_JoystickID id)
{
    SdlPad* pad = FindPad(id);
    if (!pad)
        return;
    // Releases go out before the erase, while the slot still belongs to this pad; afterwards a new
    // pad may be given the same number.
    DeliverPadKeyChanges(pad->slot, pad->keys.ReleaseAll());
    // The pointer's distance from the start of the vector is the pad's index.
    Pads.erase(Pads.begin() + (pad - Pads.data()));
}

void UpdatePad(SdlPad& pad)
{
    DeliverPadKeyChanges(pad.slot, pad.keys.Update(pad.input));
}

}  // namespace

bool SdlStartControllers()
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        LogLine("norvex: no game controllers (%s)", SDL_GetError());
        return false;
    }
    return true;
}

void SdlStartControllersAfterSwap()
{
    // The second swap presents the first drawn picture (the first presents nothing).
    static int swaps = 0;
    // The count stops at 2, so later swaps do not start the subsystem again, even when the first
    // try failed.
    if (swaps < 2 && ++swaps == 2)
        SdlStartControllers();
}

void SdlStopControllers()
{
    // ClosePad takes the id by value, so it stays usable while the entry it came from is erased.
    while (!Pads.empty())
        ClosePad(Pads.back().id);
    // The subsystem is not running when the game ended before the second swap or when its start
    // failed.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool HandleControllerEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        OpenPad(event.cdevice.which);  // a device index
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(event.cdevice.which);  // an instance id
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // An event for a pad that is not open changes nothing but still counts as handled, so it
        // is not passed on to the shell.
        if (SdlPad* pad = FindPad(event.cbutton.which)) {
            const std::uint32_t button = PadButtonFromSdl(event.cbutton.button);
            if (event.type == SDL_CONTROLLERBUTTONDOWN)
                pad->input.buttons |= button;
            else
                pad->input.buttons &= ~button;
            UpdatePad(*pad);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (SdlPad* pad = FindPad(event.caxis.which)) {
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                pad->input.stickX = event.caxis.value;
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                pad->input.stickY = event.caxis.value;
            UpdatePad(*pad);
        }
        return true;
    default:
        return false;
    }
}

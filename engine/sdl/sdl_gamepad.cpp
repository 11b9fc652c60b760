// Controllers are read by polling their state once a frame rather than through events:
// the window's event loop would otherwise have to hand every controller event over, and a
// release lost between the two would leave a control held.
#include "engine/sdl/sdl_gamepad.h"

#include <SDL2/SDL.h>

#include <array>
#include <string>
#include <vector>

#include "engine/log.h"

namespace eng {

namespace {

constexpr size_t kControls = size_t(PadButton::Count);

// SDL's button for each of our controls that is a button (triggers are axes).
SDL_GameControllerButton sdlButton(PadButton b) {
    switch (b) {
        case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
        case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case PadButton::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        default: return SDL_CONTROLLER_BUTTON_INVALID;
    }
}

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::array<bool, kControls> held{};
};

class Gamepads {
public:
    ~Gamepads() {
        for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
        if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void pump(Input& input) {
        if (!start()) return;
        if (&input != input_) {
            // Another world's input: it has been told nothing yet.
            input_ = &input;
            shown_.fill(false);
        }
        SDL_GameControllerUpdate();   // also notices controllers plugged in or pulled out
        for (size_t i = pads_.size(); i-- > 0;)
            if (!SDL_GameControllerGetAttached(pads_[i].controller)) {
                logLine(std::string("gamepad: disconnected: ") + name(pads_[i]));
                SDL_GameControllerClose(pads_[i].controller);
                pads_.erase(pads_.begin() + long(i));
            }
        for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
            if (!SDL_IsGameController(i) || isOpen(SDL_JoystickGetDeviceInstanceID(i))) continue;
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
                pads_.push_back({c, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)), {}});
                logLine(std::string("gamepad: connected: ") + name(pads_.back()));
            }
        }
        std::array<bool, kControls> any{};
        for (Pad& p : pads_) {
            read(p);
            for (size_t b = 0; b < kControls; ++b) any[b] = any[b] || p.held[b];
        }
        // Only changes reach Input, so a control let go with the focus stays let go.
        for (size_t b = 0; b < kControls; ++b) {
            if (any[b] == shown_[b]) continue;
            shown_[b] = any[b];
            if (any[b])
                input.padDown(PadButton(b));
            else
                input.padUp(PadButton(b));
        }
    }

    int count() const { return int(pads_.size()); }

private:
    bool start() {
        if (started_ || failed_) return started_;
        // State is polled: no controller or joystick events pile up in the queue.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            failed_ = true;
            logLine(std::string("gamepad: no controller support: ") + SDL_GetError());
            return false;
        }
        SDL_GameControllerEventState(SDL_IGNORE);
        SDL_JoystickEventState(SDL_IGNORE);
        started_ = true;
        return true;
    }

    bool isOpen(SDL_JoystickID id) const {
        for (const Pad& p : pads_)
            if (p.id == id) return true;
        return false;
    }

    static std::string name(const Pad& p) {
        const char* n = SDL_GameControllerName(p.controller);
        return n ? n : "unnamed controller";
    }

    static void read(Pad& p) {
        for (size_t b = 0; b < kControls; ++b) {
            SDL_GameControllerButton sb = sdlButton(PadButton(b));
            if (sb != SDL_CONTROLLER_BUTTON_INVALID) p.held[b] = SDL_GameControllerGetButton(p.controller, sb) != 0;
        }
        auto trigger = [&](PadButton b, SDL_GameControllerAxis axis) {
            float v = float(SDL_GameControllerGetAxis(p.controller, axis)) / 32767.f;
            p.held[size_t(b)] = triggerHeld(p.held[size_t(b)], v);
        };
        trigger(PadButton::LeftTrigger, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        trigger(PadButton::RightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    }

    std::vector<Pad> pads_;
    std::array<bool, kControls> shown_{};   // what input_ was last told
    const Input* input_ = nullptr;
    bool started_ = false, failed_ = false;
};

Gamepads& gamepads() {
    static Gamepads g;
    return g;
}

}  // namespace

void pumpGamepads(Input& input) { gamepads().pump(input); }

int openGamepadCount() { return gamepads().count(); }

}  // namespace eng

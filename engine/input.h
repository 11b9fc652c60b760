// Keys and touches as scripts see them. "held" while down; "pressed" in every physics
// step and frame of the frame in which the key went down. The mouse is the first touch.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace eng {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Tab, LeftShift, RightShift, Escape, Space, Return, Up, Down, Left, Right, F11, F12,
    Count
};

// "W", "LeftShift", "0".."9", "Tab", "Escape"...; Key::None when unknown.
Key keyFromName(std::string_view name);
const char* keyName(Key k);

// A standard gamepad's controls by where they sit: A is the bottom face button, B the
// right, X the left, Y the top. The triggers count as held past a threshold.
enum class PadButton : uint8_t {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, LeftTrigger, RightTrigger,
    Count
};

// "A", "Start", "RightTrigger"...; PadButton::Count when unknown.
PadButton padButtonFromName(std::string_view name);
const char* padButtonName(PadButton b);

// Whether a trigger at `value` (0 released, 1 fully pulled) counts as held, given whether
// it did: it takes more than half a pull to hold it and less than a third to let go, so a
// finger resting near the threshold does not chatter.
bool triggerHeld(bool wasHeld, float value);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position;      // pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

// Input state of the current frame, double-buffered by the host.
class Input {
public:
    bool held(Key k) const { return held_[size_t(k)]; }
    bool pressed(Key k) const { return pressed_[size_t(k)]; }
    bool released(Key k) const { return released_[size_t(k)]; }
    int touchCount() const { return int(touches_.size()); }
    // The first touch (valid when touchCount() > 0).
    const Touch& touch(int i) const { return touches_[size_t(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool padHeld(PadButton b) const { return padHeld_[size_t(b)]; }
    bool padPressed(PadButton b) const { return padPressed_[size_t(b)]; }
    bool padReleased(PadButton b) const { return padReleased_[size_t(b)]; }
    // The game lost the player's attention in this frame (its window lost the focus, as an
    // app sent to the background): every key, finger and pad control was let go.
    bool focusLost() const { return focusLost_; }

    // --- fed by the host (window events or the input timeline) ---
    void keyDown(Key k);
    void keyUp(Key k);
    void fingerDown(int id, Vec2 pos);
    void fingerMove(int id, Vec2 pos);
    void fingerUp(int id);
    void padDown(PadButton b);
    void padUp(PadButton b);
    // Called by the host at the start of each frame: ages the phases, clears "pressed".
    void beginFrame();
    // Called after the frame's work: removes ended touches.
    void endFrame();
    void releaseAll();
    // releaseAll, and focusLost() in the next frame.
    void loseFocus();

private:
    std::array<bool, size_t(Key::Count)> held_{};
    std::array<bool, size_t(Key::Count)> pressed_{};
    std::array<bool, size_t(Key::Count)> released_{};
    std::array<bool, size_t(Key::Count)> pendingPress_{};
    std::array<bool, size_t(Key::Count)> pendingRelease_{};
    std::array<bool, size_t(PadButton::Count)> padHeld_{};
    std::array<bool, size_t(PadButton::Count)> padPressed_{};
    std::array<bool, size_t(PadButton::Count)> padReleased_{};
    std::array<bool, size_t(PadButton::Count)> padPendingPress_{};
    std::array<bool, size_t(PadButton::Count)> padPendingRelease_{};
    bool focusLost_ = false, focusLostPending_ = false;
    std::vector<Touch> touches_;
};

}  // namespace eng

/*
 * Turns key, pad and finger events into state that is read frame by frame. Key and pad events
 * change the held flags at once and note an edge as pending; beginFrame publishes the pending
 * edges for one frame, so a press and release that arrive together still both show. Touches skip
 * that step: finger events edit the list directly, and endFrame drops the finished ones and
 * settles the rest. A finger event that comes after a frame's readers but before endFrame
 * therefore loses its phase.
 */
#include "engine/input.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace eng {

namespace {
struct KeyName {
    Key key;
    const char* name;
};
const KeyName kNames[] = {
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"},
    {Key::G, "G"}, {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"},
    {Key::M, "M"}, {Key::N, "N"}, {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"},
    {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"}, {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"},
    {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Digit0, "0"}, {Key::Digit1, "1"}, {Key::Digit2, "2"}, {Key::Digit3, "3"},
    {Key::Digit4, "4"}, {Key::Digit5, "5"}, {Key::Digit6, "6"}, {Key::Digit7, "7"},
    {Key::Digit8, "8"}, {Key::Digit9, "9"},
    {Key::Tab, "Tab"}, {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"},
    {Key::Escape, "Escape"}, {Key::Space, "Space"}, {Key::Return, "Return"}, {Key::Up, "Up"},
    {Key::Down, "Down"}, {Key::Left, "Left"}, {Key::Right, "Right"}, {Key::F11, "F11"},
    {Key::F12, "F12"},
};
// The position in this table is the PadButton value, so its order must follow the enum; the assert
// below checks only the number of names.
const char* const kPadNames[] = {"A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder",
                                 "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "LeftTrigger", "RightTrigger"};
static_assert(std::size(kPadNames) == size_t(PadButton::Count));
}  // namespace

PadButton padButtonFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadNames); ++i)
        if (name == kPadNames[i]) return PadButton(i);
    return PadButton::Count;
}

const char* padButtonName(PadButton b) { return b < PadButton::Count ? kPadNames[size_t(b)] : "None"; }

// Two thresholds keep a trigger resting near one of them from flickering: at 0.4 a held trigger
// stays held and a free one stays free.
bool triggerHeld(bool wasHeld, float value) { return wasHeld ? value >= 0.3f : value > 0.5f; }

// Table names match exactly and come first. The lower-case fallback counts from Key::A ("c" gives
// A + 2, the C key), so the enum must keep its letters consecutive.
Key keyFromName(std::string_view name) {
    for (const auto& k : kNames)
        if (name == k.name) return k.key;
    // Letters are accepted in either case ("s" names the S key).
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Key(int(Key::A) + (name[0] - 'a'));
    return Key::None;
}

const char* keyName(Key k) {
    for (const auto& n : kNames)
        if (n.key == k) return n.name;
    return "None";
}

void Input::keyDown(Key k) {
    if (k == Key::None) return;
    // Only the change from up to down is an edge, so a key that repeats while held adds no further
    // press.
    if (!held_[size_t(k)]) pendingPress_[size_t(k)] = true;
    held_[size_t(k)] = true;
}

void Input::keyUp(Key k) {
    if (k == Key::None) return;
    if (held_[size_t(k)]) pendingRelease_[size_t(k)] = true;
    held_[size_t(k)] = false;
}

void Input::padDown(PadButton b) {
    // Count is also what padButtonFromName gives for an unknown name; here it would index past the
    // arrays.
    if (b >= PadButton::Count) return;
    if (!padHeld_[size_t(b)]) padPendingPress_[size_t(b)] = true;
    padHeld_[size_t(b)] = true;
}

void Input::padUp(PadButton b) {
    if (b >= PadButton::Count) return;
    if (padHeld_[size_t(b)]) padPendingRelease_[size_t(b)] = true;
    padHeld_[size_t(b)] = false;
}

void Input::fingerDown(int id, Vec2 pos) {
    for (auto& t : touches_)
        if (t.id == id) {
            // An id already listed is reused, which keeps one entry per id; Began replaces even an
            // Ended phase.
            t.position = pos;
            t.phase = TouchPhase::Began;
            return;
        }
    touches_.push_back(Touch{id, pos, TouchPhase::Began});
}

void Input::fingerMove(int id, Vec2 pos) {
    for (auto& t : touches_)
        if (t.id == id && t.phase != TouchPhase::Ended) {
            if (!(t.position == pos)) {
                t.position = pos;
                // Began outlasts a move in the same frame, so readers still see the touch start,
                // at its newest position.
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            }
            return;
        }
}

void Input::fingerUp(int id) {
    for (auto& t : touches_)
        if (t.id == id) t.phase = TouchPhase::Ended;
}

void Input::beginFrame() {
    // Edges live for one frame: the pending set replaces the last one and is then emptied.
    pressed_ = pendingPress_;
    released_ = pendingRelease_;
    pendingPress_.fill(false);
    pendingRelease_.fill(false);
    padPressed_ = padPendingPress_;
    padReleased_ = padPendingRelease_;
    padPendingPress_.fill(false);
    padPendingRelease_.fill(false);
    focusLost_ = focusLostPending_;
    focusLostPending_ = false;
}

void Input::endFrame() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

void Input::releaseAll() {
    // Going through keyUp and padUp makes each held control raise a release edge at the next
    // beginFrame.
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) keyUp(Key(i));
    for (size_t i = 0; i < padHeld_.size(); ++i)
        if (padHeld_[i]) padUp(PadButton(i));
    // Canceled, not ended: a finger lost with the focus releases a button without a click.
    for (auto& t : touches_) t.phase = TouchPhase::Canceled;
}

void Input::loseFocus() {
    releaseAll();
    // Pending like the releases above, so the frame that sees them also sees the lost focus.
    focusLostPending_ = true;
}

}  // namespace eng

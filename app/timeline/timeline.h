// The input timeline shared by flight-sim and the windowed game: one action a line,
// `TIME VERB ARGS`, TIME in seconds of unscaled time since start, `#` starts a comment.
//
//   key down K | key up K          K: W S Q G C P F M Tab LeftShift Escape 0-9
//   pad down B | pad up B          a game controller's button or trigger held or let go
//   focus lost                     the window losing the focus
//   touches N                      exactly N fingers on the screen
//   touch begin X Y | touch move X Y | touch end     the first finger, pixels, origin bottom left
//   press OBJ | release OBJ | click OBJ              a finger on an on-screen control
//   slide OBJ VALUE                                  a finger moving a slider to VALUE
//   call Class.Operation [ARG]     a public operation of the first active component of Class
//   set Class.value VALUE          a class-wide value: true, false, a number or "text"
//   store set KEY int|float|text VALUE
//   ad watch | ad close            the advertisement on screen: to its end, or closed early
//   quit                           a normal quit
//
// Everything that can be checked before a run is checked by parse (verbs, keys,
// numbers, classes, operations and their arguments, shared-value names and types); an
// object named by press, release, click or slide is looked up when its action is due,
// since it may not exist before its scene loads: a missing one is a fault then, and a
// control that a finger could not use there (covered, hidden, disabled) is a log line.
//
// When: lines at time 0 are applied before the first scene is created; any other line
// just before the first frame that starts at or after its time (frame k starts at
// (k - 1) / frame rate). Lines of the same time keep their file order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/store.h"

namespace eng {
class World;
}
struct SharedValue;

namespace timeline {

enum class Verb {
    KeyDown, KeyUp, PadDown, PadUp, FocusLost, Touches, TouchBegin, TouchMove, TouchEnd,
    Press, Release, Click, Slide, Call, Set, StoreSet, AdWatch, AdClose, Quit,
};

struct Action {
    int line = 0;
    double time = 0;
    Verb verb = Verb::Quit;
    eng::Key key = eng::Key::None;
    eng::PadButton pad = eng::PadButton::Count;   // pad down / up
    int count = 0;                       // touches
    eng::Vec2 position;                  // touch begin / move
    std::string object;                  // press, release, click, slide
    float sliderValue = 0;
    std::string className;               // call
    const eng::OpInfo* op = nullptr;
    eng::Value argument;                 // call's argument, set's value
    const SharedValue* shared = nullptr; // set
    std::string storeKey;                // store set
    eng::StoreValue storeValue;
};

// Parses and checks a whole timeline (classes must be registered, i.e. a World exists).
// Actions come out sorted by time, file order kept. False with `error` naming
// "SOURCE:LINE: ..." at the first fault.
bool parse(std::string_view text, const std::string& source, std::vector<Action>& out,
           std::string& error);

// Applies the actions to a world in order, as time passes.
class Player {
public:
    Player(eng::World& world, std::vector<Action> actions, std::string source);

    // Applies the lines at time 0 (before the first scene is created).
    bool applyStart(std::string& error);
    // Applies every action due before a frame that starts at `frameStart` seconds.
    bool applyDue(double frameStart, std::string& error);
    // A `quit` line has been applied (the world has quit).
    bool quit() const { return quit_; }
    bool finished() const { return next_ >= actions_.size(); }

private:
    bool apply(const Action& a, std::string& error);
    eng::Object* findControl(const Action& a, std::string& error) const;
    void setTouches(int n);
    void noEffect(const Action& a, const char* verb) const;

    eng::World& world_;
    std::vector<Action> actions_;
    std::string source_;
    size_t next_ = 0;
    bool quit_ = false;
    bool firstDown_ = false;    // finger 0, driven by touch begin/move/end
    std::vector<int> extra_;    // ids of the other fingers (touches N)
};

// Reads a timeline file ("-" for standard input). False with `error` when unreadable.
bool readFile(const std::string& path, std::string& text, std::string& error);

}  // namespace timeline

/*
 * Turns timeline text, one timed action a line, into a sorted list of actions and plays them into
 * a running World. parse splits each line into tokens, lets a LineParser fill an Action from them,
 * and sorts the result by time. Keys, operations and shared values are resolved while parsing, so
 * a misspelled one is reported before play; objects and components are looked up only when their
 * action is due. A Player walks the list with one cursor, through applyStart for time zero and
 * applyDue for each frame, and both hand the actions to apply. A fault comes back as false with a
 * message naming the source and line.
 */
#include "timeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/ads.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shown_word.h"
#include "state/shared_state.h"

namespace timeline {

namespace {

// The quoted mark outlives the quotes themselves: it lets "5" be a text while 5 is a number, and
// lets verbs and keys refuse quoted words.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and "quoted texts" (\" and \\ escape); `#` outside quotes
// ends the line.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    // The caller reuses one vector for all lines. A blank or comment-only line succeeds with no
    // tokens.
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The token is added even when nothing stands between the quotes, so "" can be given
            // as an empty text.
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    // n and t become a newline and a tab; another character after the backslash
                    // stands for itself. A backslash that ends the line is kept as text, and the
                    // line then fails as unterminated.
                    char e = line[i++];
                    t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    t.text += d;
                }
            }
            if (!closed) {
                error = "unterminated quoted text";
                return false;
            }
            out.push_back(std::move(t));
        } else {
            Token t;
            // A quote inside a word does not start a quoted text: a"b c" gives the two words a"b
            // and c". A # does end the word, so quit#now reads as quit.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#')
                t.text += line[i++];
            out.push_back(std::move(t));
        }
    }
    return true;
}

bool parseDouble(const Token& t, double& v) {
    if (t.quoted || t.text.empty()) return false;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    // std::from_chars does not accept a leading plus, so it is skipped here.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    // The whole word must be used up, so 1.5s is refused. from_chars also reads inf and nan, which
    // the last test turns away.
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

bool parseInt(const Token& t, int32_t& v) {
    if (t.quoted || t.text.empty()) return false;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    if (*b == '+') ++b;
    // Read into a wider type first, so that 3000000000 parses and is then refused by the range
    // test instead of being cut down to 32 bits. For 1.0 the reading stops at the point, and the
    // word is refused.
    long long x = 0;
    auto r = std::from_chars(b, e, x);
    if (r.ec != std::errc() || r.ptr != e) return false;
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) return false;
    v = int32_t(x);
    return true;
}

bool parseBool(const Token& t, bool& v) {
    if (t.quoted) return false;
    if (t.text == "true") v = true;
    else if (t.text == "false") v = false;
    else return false;
    return true;
}

// The keys the game reads.
eng::Key timelineKey(const std::string& name) {
    // Only listed names reach keyFromName, so any other name gives None and becomes a parse error.
    // The message in LineParser::key repeats this list by hand; change both together.
    static const char* const kKeys[] = {"W", "S", "Q", "G", "C", "P", "F", "M",
                                        "Tab", "LeftShift", "Escape"};
    for (const char* k : kKeys)
        if (name == k) return eng::keyFromName(name);
    // Exactly one digit: 7 is a key, 10 is not.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return eng::keyFromName(name);
    return eng::Key::None;
}

// The wording follows "expects" in the messages of LineParser::call.
const char* argKindName(eng::ArgKind k) {
    switch (k) {
        case eng::ArgKind::None: return "no argument";
        case eng::ArgKind::Bool: return "true or false";
        case eng::ArgKind::Int: return "an integer";
        case eng::ArgKind::Float: return "a number";
        case eng::ArgKind::Text: return "a text";
    }
    return "?";
}

// One line's words after TIME and VERB; fills the action or explains the fault.
class LineParser {
public:
    // Both are kept by reference, so the tokens and the action must outlive the parser. The
    // function parse below makes a new one for each line.
    LineParser(const std::vector<Token>& t, Action& a) : t_(t), a_(a) {}

    // Needs at least two tokens, the time and the verb; the caller checks that before coming here.
    // The time itself is already in the action.
    bool parse(std::string& error) {
        const std::string& verb = t_[1].text;
        if (t_[1].quoted) return fail(error, "unknown verb \"" + shownWord(verb) + "\"");
        if (verb == "key") return key(error);
        if (verb == "pad") return pad(error);
        if (verb == "focus") {
            a_.verb = Verb::FocusLost;
            if (t_.size() == 3 && t_[2].text == "lost") return true;
            return fail(error, "expected: TIME focus lost");
        }
        if (verb == "touches") return touches(error);
        if (verb == "touch") return touch(error);
        if (verb == "press") return control(Verb::Press, error);
        if (verb == "release") return control(Verb::Release, error);
        if (verb == "click") return control(Verb::Click, error);
        if (verb == "slide") return slide(error);
        if (verb == "call") return call(error);
        if (verb == "set") return set(error);
        if (verb == "store") return store(error);
        if (verb == "ad") return ad(error);
        if (verb == "quit") {
            a_.verb = Verb::Quit;
            return arity(2, "quit", error);
        }
        return fail(error, "unknown verb '" + shownWord(verb) + "'");
    }

private:
    // Returns false in every case, so a caller can set the message and leave in one statement.
    bool fail(std::string& error, std::string msg) {
        error = std::move(msg);
        return false;
    }
    // n counts all the tokens, time and verb included: 1.5 key down W is 4.
    bool arity(size_t n, const char* usage, std::string& error) {
        if (t_.size() == n) return true;
        return fail(error, std::string("expected: TIME ") + usage);
    }

    bool key(std::string& error) {
        if (!arity(4, "key down|up KEY", error)) return false;
        if (t_[2].text == "down") a_.verb = Verb::KeyDown;
        else if (t_[2].text == "up") a_.verb = Verb::KeyUp;
        else return fail(error, "expected 'key down' or 'key up', got 'key " + shownWord(t_[2].text) + "'");
        // A quoted name is treated as no key, so both mistakes end in the one message below.
        a_.key = t_[3].quoted ? eng::Key::None : timelineKey(t_[3].text);
        if (a_.key == eng::Key::None)
            return fail(error, "unknown key '" + shownWord(t_[3].text) +
                                   "' (keys: W S Q G C P F M Tab LeftShift Escape 0-9)");
        return true;
    }

    bool pad(std::string& error) {
        if (!arity(4, "pad down|up BUTTON", error)) return false;
        if (t_[2].text == "down") a_.verb = Verb::PadDown;
        else if (t_[2].text == "up") a_.verb = Verb::PadUp;
        else return fail(error, "expected 'pad down' or 'pad up', got 'pad " + shownWord(t_[2].text) + "'");
        // Count stands for no such button, as None does for keys.
        a_.pad = t_[3].quoted ? eng::PadButton::Count : eng::padButtonFromName(t_[3].text);
        if (a_.pad == eng::PadButton::Count)
            return fail(error, "unknown gamepad button '" + shownWord(t_[3].text) +
                                   "' (buttons: A B X Y Back Start LeftShoulder RightShoulder DpadUp DpadDown "
                                   "DpadLeft DpadRight LeftTrigger RightTrigger)");
        return true;
    }

    bool touches(std::string& error) {
        if (!arity(3, "touches N", error)) return false;
        int32_t n = 0;
        // The number is how many fingers should be down afterwards, not how many to add;
        // setTouches works out the difference.
        if (!parseInt(t_[2], n) || n < 0 || n > 10)
            return fail(error, "touches: expected a count from 0 to 10, got '" + shownWord(t_[2].text) + "'");
        a_.verb = Verb::Touches;
        a_.count = n;
        return true;
    }

    bool touch(std::string& error) {
        // Checked before the third token is read; the exact count depends on which of the three
        // forms it names.
        if (t_.size() < 3) return fail(error, "expected: TIME touch begin|move X Y, or TIME touch end");
        const std::string& what = t_[2].text;
        if (what == "end") {
            a_.verb = Verb::TouchEnd;
            return arity(3, "touch end", error);
        }
        if (what == "begin") a_.verb = Verb::TouchBegin;
        else if (what == "move") a_.verb = Verb::TouchMove;
        else return fail(error, "expected 'touch begin', 'touch move' or 'touch end', got 'touch " + shownWord(what) + "'");
        if (!arity(5, "touch begin|move X Y", error)) return false;
        double x = 0, y = 0;
        if (!parseDouble(t_[3], x) || !parseDouble(t_[4], y))
            return fail(error, "touch " + shownWord(what) + ": X and Y must be numbers (pixels)");
        a_.position = {float(x), float(y)};
        return true;
    }

    // Shared by press, release and click, which differ only in the verb stored. The object is kept
    // as a name, because it may not exist until the action is due; a name with spaces can be
    // quoted.
    bool control(Verb v, std::string& error) {
        a_.verb = v;
        if (t_.size() != 3) return fail(error, "expected: TIME " + t_[1].text + " OBJECT");
        a_.object = t_[2].text;
        return true;
    }

    bool slide(std::string& error) {
        a_.verb = Verb::Slide;
        if (!arity(4, "slide OBJECT VALUE", error)) return false;
        a_.object = t_[2].text;
        double v = 0;
        if (!parseDouble(t_[3], v)) return fail(error, "slide: VALUE must be a number, got '" + shownWord(t_[3].text) + "'");
        // Any finite number is taken here; no slider range is known until the object is found.
        a_.sliderValue = float(v);
        return true;
    }

    bool call(std::string& error) {
        a_.verb = Verb::Call;
        if (t_.size() < 3 || t_.size() > 4) return fail(error, "expected: TIME call Class.Operation [ARG]");
        const std::string& target = t_[2].text;
        // The split is at the first dot, so A.b.c means operation b.c of class A. An empty half,
        // as in .b or A., is refused.
        size_t dot = target.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
            return fail(error, "call: expected Class.Operation, got '" + shownWord(target) + "'");
        a_.className = target.substr(0, dot);
        std::string opName = target.substr(dot + 1);
        const eng::ClassInfo* cls = eng::findClass(a_.className);
        if (!cls) return fail(error, "call: unknown class '" + shownWord(a_.className) + "'");
        // The operation found here is kept in the action and invoked by Player::apply without a
        // second lookup.
        a_.op = cls->op(opName);
        if (!a_.op) return fail(error, "call: class '" + shownWord(a_.className) + "' has no operation '" + shownWord(opName) + "'");
        bool has = t_.size() == 4;
        const char* expected = argKindName(a_.op->arg);
        // An argument must be present exactly when the operation takes one; an extra word is a
        // fault, not ignored.
        if (a_.op->arg == eng::ArgKind::None) {
            if (has) return fail(error, "call " + shownWord(target) + ": takes no argument");
            return true;
        }
        if (!has) return fail(error, "call " + shownWord(target) + ": expects " + expected);
        const Token& t = t_[3];
        bool ok = true;
        // Each case stores the type that belongs to the operation's kind. On a failed parse the
        // placeholder is stored too, but the test after the switch rejects the line.
        switch (a_.op->arg) {
            case eng::ArgKind::Bool: {
                bool b = false;
                ok = parseBool(t, b);
                a_.argument = b;
                break;
            }
            case eng::ArgKind::Int: {
                int32_t i = 0;
                ok = parseInt(t, i);
                a_.argument = int(i);
                break;
            }
            case eng::ArgKind::Float: {
                double d = 0;
                ok = parseDouble(t, d);
                a_.argument = float(d);
                break;
            }
            // Quotes are optional here, unlike in set, so a single word can be passed bare.
            case eng::ArgKind::Text: a_.argument = t.text; break;
            case eng::ArgKind::None: break;
        }
        if (!ok) return fail(error, "call " + shownWord(target) + ": expects " + expected + ", got '" + shownWord(t.text) + "'");
        return true;
    }

    bool set(std::string& error) {
        a_.verb = Verb::Set;
        if (!arity(4, "set Class.value VALUE", error)) return false;
        const std::string& name = t_[2].text;
        // The entry is kept in the action; Player::apply later writes through its address.
        a_.shared = findSharedValue(name);
        if (!a_.shared) return fail(error, "set: unknown shared value '" + shownWord(name) + "'");
        if (!a_.shared->settable())
            return fail(error, "set: '" + shownWord(name) + "' is not a bool, number or text and cannot be set");
        const Token& t = t_[3];
        // Each case must store the same type that Player::apply takes out with std::get for that
        // kind. A mismatch would compile and then throw std::bad_variant_access during play.
        switch (a_.shared->kind) {
            case SharedKind::Bool: {
                bool b = false;
                if (!parseBool(t, b)) return fail(error, "set " + shownWord(name) + ": expects true or false, got '" + shownWord(t.text) + "'");
                a_.argument = b;
                return true;
            }
            case SharedKind::Int: {
                int32_t i = 0;
                if (!parseInt(t, i)) return fail(error, "set " + shownWord(name) + ": expects an integer, got '" + shownWord(t.text) + "'");
                a_.argument = int(i);
                return true;
            }
            case SharedKind::Float: {
                double d = 0;
                if (!parseDouble(t, d)) return fail(error, "set " + shownWord(name) + ": expects a number, got '" + shownWord(t.text) + "'");
                a_.argument = float(d);
                return true;
            }
            case SharedKind::Text:
                // Quotes are required, so a bare true or 5 meant for another value is not taken as
                // text.
                if (!t.quoted) return fail(error, "set " + shownWord(name) + ": expects a quoted text, got '" + shownWord(t.text) + "'");
                a_.argument = t.text;
                return true;
            default: break;
        }
        return fail(error, "set: '" + shownWord(name) + "' cannot be set");
    }

    bool store(std::string& error) {
        a_.verb = Verb::StoreSet;
        // The word set is tested before the count, so a wrong subcommand gets the full usage line.
        // A complete line has six tokens, as in 0 store set coins int 5.
        if (t_.size() < 3 || t_[2].text != "set") return fail(error, "expected: TIME store set KEY int|float|text VALUE");
        if (!arity(6, "store set KEY int|float|text VALUE", error)) return false;
        a_.storeKey = t_[3].text;
        if (a_.storeKey.empty()) return fail(error, "store set: empty key");
        // The type comes from the line and decides which alternative storeValue holds;
        // Player::apply picks setInt, setFloat or setText by that alternative.
        const std::string& type = t_[4].text;
        const Token& t = t_[5];
        if (type == "int") {
            int32_t i = 0;
            if (!parseInt(t, i)) return fail(error, "store set " + shownWord(a_.storeKey) + ": expects a 32-bit integer, got '" + shownWord(t.text) + "'");
            a_.storeValue = i;
        } else if (type == "float") {
            double d = 0;
            if (!parseDouble(t, d)) return fail(error, "store set " + shownWord(a_.storeKey) + ": expects a number, got '" + shownWord(t.text) + "'");
            a_.storeValue = float(d);
        } else if (type == "text") {
            a_.storeValue = t.text;
        } else {
            return fail(error, "store set: type must be int, float or text, got '" + shownWord(type) + "'");
        }
        return true;
    }

    bool ad(std::string& error) {
        if (!arity(3, "ad watch|close", error)) return false;
        if (t_[2].text == "watch") a_.verb = Verb::AdWatch;
        else if (t_[2].text == "close") a_.verb = Verb::AdClose;
        else return fail(error, "expected 'ad watch' or 'ad close', got 'ad " + shownWord(t_[2].text) + "'");
        return true;
    }

    const std::vector<Token>& t_;
    Action& a_;
};

}  // namespace

bool parse(std::string_view text, const std::string& source, std::vector<Action>& out,
           std::string& error) {
    // After a fault, out holds the actions read before the bad line, still unsorted, so it is a
    // complete timeline only when the result is true.
    out.clear();
    std::vector<Token> tokens;
    int lineNo = 0;
    size_t pos = 0;
    // The <= lets a last line without a newline be read. For "a\n" the second pass sees an empty
    // line at position 2, skips it, and moves pos to 3, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before anything can skip the line, so blank and comment lines keep the numbers
        // in step with the file.
        ++lineNo;
        std::string why;
        auto where = [&] { return source + ":" + std::to_string(lineNo) + ": "; };
        if (!tokenize(line, tokens, why)) {
            error = where() + why;
            return false;
        }
        if (tokens.empty()) continue;
        Action a;
        a.line = lineNo;
        // Zero is allowed and marks an action for applyStart. A quoted time fails in parseDouble.
        if (!parseDouble(tokens[0], a.time) || a.time < 0) {
            error = where() + "expected a time in seconds first, got '" + shownWord(tokens[0].text) + "'";
            return false;
        }
        if (tokens.size() < 2) {
            error = where() + "missing verb after the time";
            return false;
        }
        LineParser p(tokens, a);
        if (!p.parse(why)) {
            error = where() + why;
            return false;
        }
        out.push_back(std::move(a));
    }
    // Lines may be written in any time order. The sort is stable, so a key down and a key up both
    // at 1.5 are applied in the order they were written.
    std::stable_sort(out.begin(), out.end(), [](const Action& x, const Action& y) { return x.time < y.time; });
    return true;
}

bool readFile(const std::string& path, std::string& text, std::string& error) {
    if (path == "-") {
        // Reads to the end of the input before returning, so play cannot start while the other end
        // keeps it open.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    // A folder opens like a file and reads as empty: it would pass for a blank timeline.
    std::error_code ec;
    // A missing path is no error here: the test gives false and the open below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a timeline file";
        return false;
    }
    // Binary leaves line ends as they are; tokenize treats the \r of a Windows line end as a
    // blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream s;
    // An empty file puts s in a failed state, yet str() still gives an empty text, so it counts as
    // a timeline with no actions.
    s << in.rdbuf();
    text = s.str();
    return true;
}

// --- playing -------------------------------------------------------------------------

Player::Player(eng::World& world, std::vector<Action> actions, std::string source)
    : world_(world), actions_(std::move(actions)), source_(std::move(source)) {}

// Takes the actions at time zero from the front of the sorted list and leaves the cursor on the
// first later one. The cursor moves before the action is applied, so one that failed is not tried
// again.
bool Player::applyStart(std::string& error) {
    while (!quit_ && next_ < actions_.size() && actions_[next_].time <= 0)
        if (!apply(actions_[next_++], error)) return false;
    return true;
}

// An action waits for the first frame that starts at or after its time. At 60 frames a second, one
// at 0.51 is passed over by the frame at 0.5 and applied at the next, at about 0.5167. Stopping at
// the first later action relies on the list being sorted.
bool Player::applyDue(double frameStart, std::string& error) {
    // A small tolerance: 1/60 summed k times must still count as k/60.
    while (!quit_ && next_ < actions_.size() && actions_[next_].time <= frameStart + 1e-9)
        if (!apply(actions_[next_++], error)) return false;
    return true;
}

// Null means the error is already set, so apply can return false at once. The lookup happens when
// the action is due, so objects made during play can be named.
eng::Object* Player::findControl(const Action& a, std::string& error) const {
    eng::Object* o = world_.find(a.object);
    if (!o)
        error = source_ + ":" + std::to_string(a.line) + ": no active object '" + shownWord(a.object) + "' when due";
    return o;
}

// Logs and lets the timeline go on, whereas an object that cannot be found ends it.
void Player::noEffect(const Action& a, const char* verb) const {
    eng::logLine("flight-sim: " + source_ + ":" + std::to_string(a.line) + ": " + verb + " " + shownWord(a.object) +
                 ": no usable control there");
}

// Brings the number of fingers down to or up to n. Finger 0 belongs to the touch verbs and extra_
// holds the resting ones. With finger 0 down, touches 3 adds fingers 1 and 2; touches 1 then lifts
// 2 and 1 and leaves finger 0 where it was.
void Player::setTouches(int n) {
    eng::Input& in = world_.input();
    int total = int(firstDown_) + int(extra_.size());
    // Resting fingers lie in the top-left corner, away from the usual controls.
    eng::Vec2 rest{0, float(world_.ui().screenHeight() - 1)};
    while (total < n) {
        // Starts at 1 and takes the lowest free number, which keeps 0 for touch begin even when
        // that finger is up.
        int id = 1;
        while (std::find(extra_.begin(), extra_.end(), id) != extra_.end()) ++id;
        extra_.push_back(id);
        in.fingerDown(id, rest);
        ++total;
    }
    while (total > n && !extra_.empty()) {
        in.fingerUp(extra_.back());
        extra_.pop_back();
        --total;
    }
    // Reached with n at 0, once no resting finger is left. Clearing the flag makes a later touch
    // move or touch end a fault until the next touch begin.
    if (total > n && firstDown_) {
        in.fingerUp(0);
        firstDown_ = false;
    }
}

// False ends the play with a message: an object or component that is not there, or a touch that
// was not begun. An action that merely has no effect is logged and returns true.
bool Player::apply(const Action& a, std::string& error) {
    auto fault = [&](const std::string& why) {
        error = source_ + ":" + std::to_string(a.line) + ": " + why;
        return false;
    };
    eng::Input& in = world_.input();
    switch (a.verb) {
        case Verb::KeyDown: in.keyDown(a.key); break;
        case Verb::KeyUp: in.keyUp(a.key); break;
        case Verb::PadDown: in.padDown(a.pad); break;
        case Verb::PadUp: in.padUp(a.pad); break;
        case Verb::FocusLost: in.loseFocus(); break;
        case Verb::Touches: setTouches(a.count); break;
        case Verb::TouchBegin:
            in.fingerDown(0, a.position);
            // Recorded for the checks in move and end, and so that setTouches counts this finger.
            firstDown_ = true;
            break;
        case Verb::TouchMove:
            if (!firstDown_) return fault("touch move without a touch begin");
            in.fingerMove(0, a.position);
            break;
        case Verb::TouchEnd:
            if (!firstDown_) return fault("touch end without a touch begin");
            in.fingerUp(0);
            firstDown_ = false;
            break;
        case Verb::Press:
        case Verb::Release:
        case Verb::Click: {
            // findControl has already filled the error when it returns null.
            eng::Object* o = findControl(a, error);
            if (!o) return false;
            eng::UiSystem& ui = world_.ui();
            bool acted = a.verb == Verb::Press ? ui.press(*o) : a.verb == Verb::Release ? ui.release(*o) : ui.click(*o);
            // Like a finger on a covered or disabled control: nothing happens.
            if (!acted) noEffect(a, a.verb == Verb::Press ? "press" : a.verb == Verb::Release ? "release" : "click");
            break;
        }
        case Verb::Slide: {
            eng::Object* o = findControl(a, error);
            if (!o) return false;
            if (!world_.ui().slide(*o, a.sliderValue)) noEffect(a, "slide");
            break;
        }
        case Verb::Call: {
            std::vector<eng::Object*> all;
            // The call goes to one component only: the first of that class on an active object, in
            // the order allObjects lists them.
            world_.allObjects(all);
            eng::Component* target = nullptr;
            for (eng::Object* o : all)
                if (o->activeInHierarchy())
                    if ((target = o->getByClass(a.className))) break;
            if (!target) return fault("call: no active " + a.className + " component");
            // The operation was taken from the class of this same name while parsing, so it fits
            // the component found here.
            a.op->invoke(target, a.argument);
            break;
        }
        case Verb::Set: {
            // Writes straight into the game's variable. The casts hold only while the entry's kind
            // matches the type at its address, and the std::get types are those stored by
            // LineParser::set.
            void* p = a.shared->address;
            switch (a.shared->kind) {
                case SharedKind::Bool: *static_cast<bool*>(p) = std::get<bool>(a.argument); break;
                case SharedKind::Int: *static_cast<int*>(p) = std::get<int>(a.argument); break;
                case SharedKind::Float: *static_cast<float*>(p) = std::get<float>(a.argument); break;
                case SharedKind::Text:
                    *static_cast<game_state::Text*>(p) = std::get<std::string>(a.argument);
                    break;
                default: break;
            }
            break;
        }
        case Verb::StoreSet: {
            eng::Store& s = world_.store();
            // The alternative held tells the type, as written on the line. Text is what remains
            // after the two tests.
            if (auto* i = std::get_if<int32_t>(&a.storeValue)) s.setInt(a.storeKey, *i);
            else if (auto* f = std::get_if<float>(&a.storeValue)) s.setFloat(a.storeKey, *f);
            else s.setText(a.storeKey, std::get<std::string>(a.storeValue));
            break;
        }
        case Verb::AdWatch:
        case Verb::AdClose: {
            eng::AdsService& ads = world_.ads();
            // Watch passes true and close passes false. With no advertisement up, this is logged
            // and the timeline goes on.
            if (!ads.finishOverlay(a.verb == Verb::AdWatch))
                eng::logLine("flight-sim: no advertisement on screen to " +
                             std::string(a.verb == Verb::AdWatch ? "watch" : "close"));
            // The reward is raised on another thread; wait until it is queued, so the
            // next frame applies it on every run.
            ads.settle();
            break;
        }
        case Verb::Quit:
            world_.quit();
            // Stops the loops in applyStart and applyDue, so actions after the quit are not
            // applied, even those with the same time.
            quit_ = true;
            break;
    }
    return true;
}

}  // namespace timeline

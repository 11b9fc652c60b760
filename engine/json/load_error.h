// How the reader reports a fault: the first one stops the load, as one line naming the
// file, the object path and the field. Thrown only inside the reader; its public calls
// catch everything and return the message.
#pragma once

#include <string>
#include <string_view>

namespace eng::json {

struct LoadError {
    std::string message;
};

[[noreturn]] inline void fail(std::string message) { throw LoadError{std::move(message)}; }

// Where a value sits, as a chain of steps ("file: object 'A'", ", field 'f'", "[2]",
// ", key 'k'"). The text is built only when something is wrong. Steps live on the stack
// of the calls that read the value.
struct Where {
    const Where* parent = nullptr;
    const std::string* text = nullptr;   // the start of the chain, already written out
    const char* label = nullptr;         // "field", "key"
    std::string_view name;
    int index = -1;                      // array element

    static Where start(const std::string& text) {
        Where w;
        w.text = &text;
        return w;
    }
    // A step points at this one, so it may not be taken from a temporary.
    Where field(std::string_view n) const& { return step("field", n); }
    Where key(std::string_view n) const& { return step("key", n); }
    Where at(size_t i) const& {
        Where w;
        w.parent = this;
        w.index = int(i);
        return w;
    }
    Where field(std::string_view) const&& = delete;
    Where key(std::string_view) const&& = delete;
    Where at(size_t) const&& = delete;

    std::string str() const {
        std::string s = parent ? parent->str() : std::string();
        if (text) s += *text;
        if (label) {
            s += ", ";
            s += label;
            s += " '";
            s += name;
            s += "'";
        }
        if (index >= 0) {
            // Appended piecewise: GCC 12 at -O3 warns falsely about "[" + ... + "]".
            s += '[';
            s += std::to_string(index);
            s += ']';
        }
        return s;
    }
    [[noreturn]] void fail(const std::string& what) const { json::fail(str() + ": " + what); }

private:
    Where step(const char* l, std::string_view n) const {
        Where w;
        w.parent = this;
        w.label = l;
        w.name = n;
        return w;
    }
};

}  // namespace eng::json

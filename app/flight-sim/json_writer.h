// A small streaming JSON writer for the runner's dump (two-space indentation).
// Texts are written as UTF-8; invalid bytes become U+FFFD so the output always parses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    // A compact array stays on one line (short rows of numbers or flags).
    void beginArray(bool compact = false) {
        open('[');
        levels_.back().compact = compact;
    }
    void endArray() { close(']'); }
    // The key of the next value inside an object.
    void key(std::string_view k);

    void null();
    void value(bool b);
    void value(int i) { value(static_cast<long long>(i)); }
    void value(long long i);
    void value(float f);     // shortest text that reads back as the same float
    void value(double d);
    void value(std::string_view s);
    void value(const char* s) { value(std::string_view(s)); }
    void value(const std::string& s) { value(std::string_view(s)); }

private:
    void open(char c);
    void close(char c);
    void beforeValue();
    void newline();
    void string(std::string_view s);

    std::string& out_;
    struct Level {
        bool any = false;
        bool compact = false;
    };
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

}  // namespace sim

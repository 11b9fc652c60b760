/*
 * Appends JSON text directly to the caller's string, with no tree in between. Keys, values and
 * opening brackets pass through beforeValue, which reads a stack of open containers to place
 * commas, line breaks and indentation. The caller must pair each begin with its end and write a
 * key before each value in an object.
 */
#include "json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t utf8Length(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte gives the length: 0xC3 starts two bytes, while a stray continuation byte such
    // as 0xA9 gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (n == 2 && c < 0xC2) return 0;                          // overlong
    if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;      // overlong
    if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;     // surrogates
    // Refuses four-byte forms that are overlong or lie above U+10FFFF.
    if (n == 4 && (c > 0xF4 || (c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90)))
        return 0;
    return n;
}

}  // namespace

void JsonWriter::newline() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

void JsonWriter::beforeValue() {
    // The key has already written the comma and line break for this value.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& l = levels_.back();
    if (l.any) out_ += l.compact ? ", " : ",";
    if (!l.compact) newline();
    l.any = true;
}

void JsonWriter::open(char c) {
    beforeValue();
    out_ += c;
    levels_.push_back({});
}

void JsonWriter::close(char c) {
    // Copied because pop_back destroys it. Popping before the line break indents the bracket like
    // the line that opened it.
    Level l = levels_.back();
    levels_.pop_back();
    if (l.any && !l.compact) newline();
    out_ += c;
    if (levels_.empty()) out_ += '\n';
}

void JsonWriter::key(std::string_view k) {
    beforeValue();
    string(k);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

void JsonWriter::value(bool b) {
    beforeValue();
    out_ += b ? "true" : "false";
}

void JsonWriter::value(long long i) {
    beforeValue();
    out_ += std::to_string(i);
}

void JsonWriter::value(float f) {
    // null() calls beforeValue itself, so this must return before the call below or a second comma
    // would appear.
    if (!std::isfinite(f)) return null();
    beforeValue();
    char buf[32];
    // The shortest of %.6g..%.9g that reads back exactly.
    for (int p = 6; p <= 9; ++p) {
        // 16777216 reads back wrongly at six and seven digits and stops the loop at eight; nine
        // are enough for every float.
        std::snprintf(buf, sizeof buf, "%.*g", p, double(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    out_ += buf;
}

void JsonWriter::value(double d) {
    if (!std::isfinite(d)) return null();
    beforeValue();
    char buf[40];
    for (int p = 15; p <= 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*g", p, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    out_ += buf;
}

void JsonWriter::value(std::string_view s) {
    beforeValue();
    string(s);
}

void JsonWriter::string(std::string_view s) {
    out_ += '"';
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += char(c);
            ++i;
        } else if (c == '\n') {
            out_ += "\\n";
            ++i;
        } else if (c == '\t') {
            out_ += "\\t";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ += buf;
            ++i;
        } else if (size_t n = utf8Length(s, i)) {
            out_.append(s.substr(i, n));
            i += n;
        } else {
            out_ += "\xEF\xBF\xBD";   // U+FFFD
            // Only one byte is skipped, so the bytes C3 41 become U+FFFD followed by A.
            ++i;
        }
    }
    out_ += '"';
}

}  // namespace sim

#include "shown_word.h"

#include <cstdio>

namespace timeline {

namespace {

// The code point of the valid UTF-8 sequence at s[i] and its length, or length 0.
size_t decode(std::string_view s, size_t i, char32_t& cp) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;   // overlong, surrogate
    return n;
}

// Characters a console would act on or not show at all.
bool invisible(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) ||       // C1 controls
           (cp >= 0x200B && cp <= 0x200F) ||   // zero-width spaces and marks
           (cp >= 0x2028 && cp <= 0x202E) ||   // line breaks, direction embeddings and overrides
           (cp >= 0x2060 && cp <= 0x2069) ||   // word joiner, direction isolates
           cp == 0xFEFF;                       // byte-order mark
}

}  // namespace

std::string shownWord(std::string_view word) {
    std::string out;
    char buf[12];
    int shown = 0;
    for (size_t i = 0; i < word.size(); ++shown) {
        if (shown == kShownCharacters) {
            out += "...";
            break;
        }
        char32_t cp = 0;
        size_t n = decode(word, i, cp);
        if (n == 0 || cp < 0x20 || cp == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(word[i]));
            out += buf;
            ++i;
        } else if (invisible(cp)) {
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(cp));
            out += buf;
            i += n;
        } else {
            out.append(word.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace timeline

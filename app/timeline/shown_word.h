// A word from a timeline as an error message shows it: one short, harmless piece of a
// console line, however long or strange the word is.
#pragma once

#include <string>
#include <string_view>

namespace timeline {

// At most this many characters of a word are shown, then "...".
constexpr int kShownCharacters = 32;

// The word cut to kShownCharacters whole characters, with control bytes, bytes that are
// not UTF-8 (\xNN) and invisible marks such as a byte-order mark or a direction
// override (\uNNNN) escaped.
std::string shownWord(std::string_view word);

}  // namespace timeline

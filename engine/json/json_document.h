// A scene or template file parsed into a JSON tree, comments allowed. Keys keep their
// file order, so the first fault reported is the first one in the file. Repeated keys in
// one object are remembered: the tree alone would silently keep the last value.
#pragma once

#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace eng::json {

using Json = nlohmann::ordered_json;

struct Document {
    Json root;
    // Objects of the tree that repeat a key, with the first repeated key. (An object
    // dropped because its parent repeats a key may leave a stale entry: the file is at
    // fault either way.)
    std::unordered_map<const Json::object_t*, std::string> repeated;

    // The first key that `object` repeats, or null.
    const std::string* repeatedKey(const Json& object) const;
};

// Arrays and objects nested deeper than this are refused (real files nest about 15).
inline constexpr int kMaxNesting = 100;

// False, with `error` naming the line and column, when the text is not JSON.
bool parseDocument(const std::string& text, Document& out, std::string& error);

}  // namespace eng::json

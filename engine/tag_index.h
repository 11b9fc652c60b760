// Objects by tag. Each object links itself into its tag's chain, newest first, so taking
// one out costs the same however many share its tag (most objects are "Untagged").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class Object;

struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class TagIndex {
public:
    // Under the object's current tag, in front of those already there.
    void add(Object& o);
    // Out of whatever chain it is in; nothing when it is in none.
    void remove(Object& o);
    // The newest first; null when none has the tag.
    Object* first(std::string_view tag) const;
    static Object* next(const Object& o);
    // Empties every chain, keeping the tags' entries (no allocation when they fill again).
    void clear();

private:
    std::unordered_map<std::string, Object*, TagHash, std::equal_to<>> heads_;
};

}  // namespace eng

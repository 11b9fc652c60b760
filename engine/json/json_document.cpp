#include "engine/json/json_document.h"

#include <algorithm>
#include <vector>

namespace eng::json {

namespace {

// Thrown by the parse callback: the tree is never built past the limit, so nothing that
// walks it later (the builder, messages) can run out of stack.
struct TooDeep {};

}  // namespace

const std::string* Document::repeatedKey(const Json& object) const {
    if (repeated.empty() || !object.is_object()) return nullptr;
    auto it = repeated.find(&object.get_ref<const Json::object_t&>());
    return it == repeated.end() ? nullptr : &it->second;
}

bool parseDocument(const std::string& text, Document& out, std::string& error) {
    out.repeated.clear();
    // Keys of the objects still open, innermost last; the vectors are reused.
    std::vector<std::vector<std::string>> open;
    std::vector<std::string> firstRepeat;
    size_t depth = 0;
    auto track = [&](int level, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::array_start:
                if (level >= kMaxNesting) throw TooDeep{};
                break;
            case Json::parse_event_t::object_start:
                if (level >= kMaxNesting) throw TooDeep{};
                if (depth == open.size()) {
                    open.emplace_back();
                    firstRepeat.emplace_back();
                }
                open[depth].clear();
                firstRepeat[depth].clear();
                ++depth;
                break;
            case Json::parse_event_t::key: {
                auto& keys = open[depth - 1];
                const auto& k = parsed.get_ref<const std::string&>();
                if (std::find(keys.begin(), keys.end(), k) == keys.end())
                    keys.push_back(k);
                else if (firstRepeat[depth - 1].empty())
                    firstRepeat[depth - 1] = k;
                break;
            }
            case Json::parse_event_t::object_end:
                --depth;
                // The object's storage stays put when the tree grows around it.
                if (!firstRepeat[depth].empty())
                    out.repeated.emplace(&parsed.get_ref<const Json::object_t&>(), firstRepeat[depth]);
                break;
            default:
                break;
        }
        return true;
    };
    try {
        out.root = Json::parse(text, track, /*allow_exceptions*/ true, /*ignore_comments*/ true);
    } catch (const TooDeep&) {
        error = "values nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
        std::string what = e.what();
        size_t close = what.find("] ");
        error = close == std::string::npos ? what : what.substr(close + 2);
        return false;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace eng::json

#include "engine/json/json_document.h"

#include <algorithm>
#include <vector>

namespace eng::json {

namespace {

// Builds the tree straight from the parser's events: no key or value is copied on the
// way, and a key met a second time in one object is noted as it comes. Containers are
// refused past the nesting limit before they are opened, so nothing that walks the tree
// later (the builder, messages) can run out of stack.
class TreeBuilder {
public:
    TreeBuilder(Document& doc, std::string& error) : doc_(doc), error_(error) {}

    bool null() { return put(nullptr); }
    bool boolean(bool b) { return put(b); }
    bool number_integer(Json::number_integer_t v) { return put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return put(v); }
    bool string(std::string& s) { return put(std::move(s)); }
    bool binary(Json::binary_t& b) { return put(std::move(b)); }
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // A repeated key keeps its first place and takes the last value, as the plain parse
    // does.
    bool key(std::string& k) {
        Json::object_t& object = open_.back()->get_ref<Json::object_t&>();
        auto it = std::find_if(object.begin(), object.end(), [&](const auto& entry) { return entry.first == k; });
        if (it == object.end()) {
            object.emplace_back(std::move(k), nullptr);
            slot_ = &object.back().second;
        } else {
            doc_.repeated.emplace(&object, k);   // the first repeated key stays
            slot_ = &it->second;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
        std::string what = e.what();
        size_t close = what.find("] ");
        error_ = close == std::string::npos ? what : what.substr(close + 2);
        return false;
    }

private:
    // Where the next value goes: the root, the end of the open array, or the key just read.
    Json& place(Json&& v) {
        if (open_.empty()) return doc_.root = std::move(v);
        Json& top = *open_.back();
        if (top.is_array()) {
            auto& array = top.get_ref<Json::array_t&>();
            array.push_back(std::move(v));
            return array.back();
        }
        return *slot_ = std::move(v);
    }

    template <class V>
    bool put(V&& v) {
        place(Json(std::forward<V>(v)));
        return true;
    }

    bool open(Json::value_t type) {
        if (open_.size() >= size_t(kMaxNesting)) {
            error_ = "values nested deeper than " + std::to_string(kMaxNesting) + " levels";
            return false;
        }
        // Only the innermost container grows, so the open ones stay where they are.
        open_.push_back(&place(Json(type)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    Document& doc_;
    std::string& error_;
    std::vector<Json*> open_;   // the arrays and objects not closed yet, innermost last
    Json* slot_ = nullptr;
};

}  // namespace

const std::string* Document::repeatedKey(const Json& object) const {
    if (repeated.empty() || !object.is_object()) return nullptr;
    auto it = repeated.find(&object.get_ref<const Json::object_t&>());
    return it == repeated.end() ? nullptr : &it->second;
}

bool parseDocument(const std::string& text, Document& out, std::string& error) {
    out.repeated.clear();
    out.root = Json();
    TreeBuilder builder(out, error);
    try {
        if (Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict*/ true, /*ignore_comments*/ true))
            return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    out.root = Json();
    out.repeated.clear();
    return false;
}

}  // namespace eng::json

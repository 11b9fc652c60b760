/*
 * Keeps the window's size and fullscreen flag in a small JSON file between runs. Loading is all or
 * nothing: one missing or unusable value discards the rest, logs the reason and gives the
 * defaults. Saving writes the same three keys that loading requires, and reports failure through
 * the log and its return value.
 */
#include "engine/core/window_settings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"

namespace eng {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kLargest = 16384;   // beyond any display: a file that says more is not ours

// Sets out only on success, otherwise why. Compared as long long before narrowing, so 4294968576
// is refused instead of wrapping to 1280. 1280.0 is refused too, being a floating-point value.
bool sizeIn(const json& doc, const char* key, int& out, std::string& why) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        why = std::string("no ") + key;
        return false;
    }
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > kLargest) {
        why = std::string(key) + " is not a window size";
        return false;
    }
    out = it->get<int>();
    return true;
}

}  // namespace

WindowSettings loadWindowSettings(const std::string& path) {
    std::error_code ec;
    // No file is a normal case and is not logged.
    if (!fs::exists(path, ec)) return {};
    auto fail = [&](const std::string& why) {
        logLine("window settings: " + path + ": " + why + "; using the defaults");
        return WindowSettings{};
    };
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // Streaming an empty file inserts no characters and sets the fail bit, so it is reported here
    // rather than as bad JSON.
    if (!in || !(text << in.rdbuf())) return fail("cannot be read");
    json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a settings file");
    WindowSettings s;
    std::string why;
    if (!sizeIn(doc, "width", s.size.width, why) || !sizeIn(doc, "height", s.size.height, why)) return fail(why);
    auto full = doc.find("fullscreen");
    if (full == doc.end() || !full->is_boolean()) return fail("fullscreen is not true or false");
    s.fullscreen = full->get<bool>();
    return s;
}

bool saveWindowSettings(const std::string& path, const WindowSettings& s) {
    auto fail = [&](const std::string& why) {
        logLine("window settings: cannot write " + path + ": " + why);
        return false;
    };
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail(ec.message());
    }
    json doc = {{"width", s.size.width}, {"height", s.size.height}, {"fullscreen", s.fullscreen}};
    // Written beside it and renamed over it: a run stopped half-way leaves the old file.
    const std::string temporary = path + ".new" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        // Closed before the test because buffered bytes may only reach the disk now, and a failed
        // flush shows in the stream state.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return fail("the folder cannot be written");
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        // A separate code, so that the cleanup does not overwrite the rename error reported next.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail(ec.message());
    }
    return true;
}

}  // namespace eng

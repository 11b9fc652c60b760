// content/settings.json: build settings (ad identifiers, the cross-promotion address).
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/json/json_document.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace eng {

namespace {

// Refused before the tree grows past the limit: flattening and dumping recurse.
struct TooDeep {};

// Walks nested objects recursively and joins their keys with dots, so {"ads":{"id":"x","on":true}}
// gives ads.id = x and ads.on = true. Strings are stored without quotes; numbers, booleans, nulls
// and whole arrays are stored as their JSON text. An empty object adds no entry.
void flatten(const nlohmann::json& j, const std::string& prefix, Settings& out) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        const auto& v = it.value();
        if (v.is_object())
            flatten(v, key, out);
        else if (v.is_string())
            out[key] = v.get<std::string>();
        else
            out[key] = v.dump();
    }
}

}  // namespace

bool readSettingsFile(const std::string& path, Settings& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto limit = [](int level, nlohmann::json::parse_event_t event, nlohmann::json&) {
        using E = nlohmann::json::parse_event_t;
        // The root arrives as level 0, so kMaxNesting nested containers pass and the next one
        // throws. Turning off the parser's own exceptions does not stop this one, which leaves
        // parse() through the catch below.
        if ((event == E::object_start || event == E::array_start) && level >= json::kMaxNesting) throw TooDeep{};
        return true;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.str(), limit, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    } catch (const TooDeep&) {
        error = path + ": values nested deeper than " + std::to_string(json::kMaxNesting) + " levels";
        return false;
    }
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = path + ": expected a JSON object of settings";
        return false;
    }
    // Cleared only once every check has passed, so a failed read leaves the caller's settings as
    // they were.
    out.clear();
    flatten(j, "", out);
    return true;
}

Settings loadContentSettings(const std::string& contentRoot) {
    Settings settings;
    std::string error;
    std::string path = contentRoot + "/settings.json";
    // A missing file gives empty settings without a log line; one that fails to read also gives
    // empty settings, but its error is logged.
    if (std::filesystem::exists(path) && !readSettingsFile(path, settings, error)) logLine(error);
    return settings;
}

}  // namespace eng

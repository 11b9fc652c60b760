// The platform: opening web addresses (http and https only, without a shell), quitting,
// and build settings read from content/settings.json.
#pragma once

#include <memory>
#include <string>

namespace eng {

class Platform {
public:
    virtual ~Platform() = default;
    // Opens an http(s) address in the system's browser; false (and a log line) otherwise.
    virtual bool openUrl(const std::string& url) { (void)url; return false; }
    // A setting of content/settings.json ("" when absent).
    virtual std::string setting(const std::string& key) const { (void)key; return {}; }
};

}  // namespace eng

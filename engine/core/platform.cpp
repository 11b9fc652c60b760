// The desktop platform. Addresses go to the system opener through posix_spawnp with an
// argument vector: no shell ever sees them, so nothing in an address can run a command.
#include "engine/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/log.h"

extern char** environ;

namespace eng {

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

class DesktopPlatform final : public Platform {
public:
    explicit DesktopPlatform(PlatformOptions o) : options_(std::move(o)) {}

    std::string setting(const std::string& key) const override {
        auto it = options_.settings.find(key);
        return it == options_.settings.end() ? std::string() : it->second;
    }

    bool openUrl(const std::string& url) override {
        if (!isOpenableUrl(url)) {
            logLine("Refused to open '" + url + "': only http and https addresses are opened");
            return false;
        }
        if (options_.opener.empty()) {
            logLine("Opening " + url);
            return true;
        }
        std::string program = options_.opener;
        std::string arg = url;
        char* argv[] = {program.data(), arg.data(), nullptr};
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
        if (rc != 0) {
            logLine("Cannot open " + url + ": " + program + ": " + std::strerror(rc));
            return false;
        }
        // Reap the opener whenever it ends, so no zombie stays behind.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    }

private:
    PlatformOptions options_;
};

}  // namespace

bool isOpenableUrl(const std::string& url) {
    size_t start;
    if (startsWithNoCase(url, "https://"))
        start = 8;
    else if (startsWithNoCase(url, "http://"))
        start = 7;
    else
        return false;
    if (url.size() > 4096) return false;
    // Printable ASCII only: spaces, controls and raw non-ASCII bytes must be %-encoded.
    for (char c : url)
        if (c <= 0x20 || c >= 0x7f) return false;
    size_t hostEnd = url.find_first_of("/?#", start);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    std::string host = url.substr(start, hostEnd - start);
    size_t at = host.rfind('@');
    if (at != std::string::npos) host = host.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

std::unique_ptr<Platform> createDesktopPlatform(PlatformOptions options) {
    return std::make_unique<DesktopPlatform>(std::move(options));
}

}  // namespace eng

// The platform: opening web addresses (http and https only, without a shell), quitting,
// and build settings read from content/settings.json.
//
// The base class is the neutral stand-in a World uses when none is plugged in: no
// settings, and addresses are refused.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace eng {

// Keys of content/settings.json used by the game (nested objects read as dotted keys).
namespace settings {
inline constexpr const char* kAdsApplicationId = "ads.applicationId";
inline constexpr const char* kAdsInterstitialUnit = "ads.interstitialUnitId";
inline constexpr const char* kAdsRewardedVideoUnit = "ads.rewardedVideoUnitId";
inline constexpr const char* kCrossPromotionUrl = "crossPromotion.storeUrl";
}  // namespace settings

using Settings = std::map<std::string, std::string>;

class Platform {
public:
    virtual ~Platform() = default;
    // Opens an http(s) address in the system's browser; false (and a log line) otherwise.
    virtual bool openUrl(const std::string& url) { (void)url; return false; }
    // A setting of content/settings.json ("" when absent).
    virtual std::string setting(const std::string& key) const { (void)key; return {}; }
    // Asks the host for a normal quit after this frame (quit work, then the store's flush).
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
};

// True for an absolute http:// or https:// address with a host and no spaces or
// control characters: the only addresses the game may hand to the system opener.
bool isOpenableUrl(const std::string& url);

struct PlatformOptions {
    Settings settings;
    // The program that opens addresses, found on PATH and run without a shell. Empty:
    // addresses are only logged (headless runs must not start a browser).
    std::string opener = "xdg-open";
};

// The desktop platform: settings as given, addresses through the opener.
std::unique_ptr<Platform> createDesktopPlatform(PlatformOptions options);

// --- host side (implemented on nlohmann-json) ---
// Reads a settings file: a JSON object (comments allowed) whose nested objects become
// dotted keys; strings are kept as they are, numbers and booleans as their JSON text.
// False (with `error` naming the file and the fault) when the file cannot be used.
bool readSettingsFile(const std::string& path, Settings& out, std::string& error);
// The build's settings, CONTENT/settings.json: empty when the file is absent, and a log
// line when it cannot be used.
Settings loadContentSettings(const std::string& contentRoot);

}  // namespace eng

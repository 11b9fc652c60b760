// The advertising service the game's ad manager talks to, shaped like a mobile ads SDK:
// the service (initialise, make interstitials, build requests, reach the rewarded-video
// service), interstitial ads (load, ready?, show) and the one rewarded-video service
// (reward handler, load, ready?, show).
//
// The service shipped is a local stand-in (createLocalAdsService): interstitials and
// rewarded videos are full-screen overlays of the game's own; the host asks overlay()
// what covers the screen and ends it with finishOverlay(). The reward notification comes
// from another thread, as a real SDK's would, and is queued to the script thread: reward
// handlers always run on the script thread, at the start of a frame.
//
// The base classes are the neutral stand-in a World uses when none is plugged in:
// nothing ever loads, so nothing is ever shown.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

// An ad request. The game asks for no targeting options.
struct AdRequest {};

// What the viewer earned. The game ignores both values.
struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    const std::string& unitId() const { return unitId_; }
    // Starts loading an ad for this unit (a failed load is not retried).
    virtual void load(const AdRequest&) {}
    // Loaded and not yet shown.
    virtual bool isLoaded() const { return false; }
    // Covers the screen with the ad if one is loaded; does nothing otherwise.
    virtual void show() {}

    explicit InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

private:
    std::string unitId_;
};

class RewardedVideoService {
public:
    // Called on the script thread once per video watched to its end.
    using RewardHandler = std::function<void(const AdReward&)>;

    virtual ~RewardedVideoService() = default;
    // Adds a handler to the reward-earned notification; every handler added stays
    // attached for the life of the service (attach once, or rewards are granted twice).
    virtual void addRewardHandler(RewardHandler) {}
    // Starts loading a rewarded video for `unitId`.
    virtual void load(const AdRequest&, const std::string& unitId) { (void)unitId; }
    virtual bool isLoaded() const { return false; }
    // Plays the loaded video full screen; does nothing when none is loaded.
    virtual void show() {}
};

enum class AdKind { None, Interstitial, RewardedVideo };
const char* adKindName(AdKind k);   // "none", "interstitial", "rewarded_video"

// What the service shows over the game.
struct AdOverlay {
    AdKind kind = AdKind::None;
    std::string unitId;
    bool showing() const { return kind != AdKind::None; }
};

class AdsService {
public:
    AdsService();
    virtual ~AdsService();
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    // --- what the ad manager uses ---
    // Initialises the service with the ad network's application identifier.
    virtual void initialize(const std::string& applicationId) { (void)applicationId; }
    // A new interstitial ad object for an ad-unit identifier, not yet loaded.
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId);
    // A request with no targeting options.
    AdRequest buildRequest() const { return {}; }
    // The single shared rewarded-video service (the same object on every call).
    virtual std::shared_ptr<RewardedVideoService> rewardedVideo();

    // --- host side ---
    // The ad on screen, if any (the window draws it; the runner's `ad` verbs end it).
    virtual AdOverlay overlay() const { return {}; }
    // Its kind alone (asked every frame: copies nothing).
    virtual AdKind overlayKind() const { return overlay().kind; }
    // Ends the ad on screen: watched to its end (a rewarded video then grants its
    // reward) or closed early (it grants nothing). False when nothing was showing.
    virtual bool finishOverlay(bool watchedToEnd) { (void)watchedToEnd; return false; }
    // Waits until every notification in flight has reached the script queue, so a
    // headless run is the same every time.
    virtual void settle() {}
    // Where notifications from other threads are queued for the script thread (the
    // World plugs in its post()). Without one they run on the thread that raised them.
    void setScriptQueue(std::function<void(std::function<void()>)> queue);

protected:
    // Hands `work` to the script thread (callable from any thread).
    void runOnScriptThread(std::function<void()> work) const;

private:
    std::function<void(std::function<void()>)> queue_;
    std::shared_ptr<RewardedVideoService> video_;
};

struct LocalAdsOptions {
    // Whether loads succeed. Without fill every load fails, as with no network.
    bool fill = true;
};

// The local stand-in: loads succeed at once (with fill), show() puts an overlay up.
std::unique_ptr<AdsService> createLocalAdsService(LocalAdsOptions options = {});

}  // namespace eng

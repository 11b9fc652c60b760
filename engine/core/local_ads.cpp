// The local ads stand-in. Ads are overlays of the game's own: an interstitial covers the
// screen until closed; a rewarded video plays until watched to its end (its reward is
// then raised on a worker thread, like an SDK callback, and queued to the script thread)
// or closed early (nothing is granted).
//
// Everything but the worker runs on the script thread. The ads hand out shared state with
// the service, so an ad object kept in a class-wide value after the service is gone does
// nothing instead of dangling.
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ads.h"
#include "engine/log.h"

namespace eng {
namespace {

struct Shared {
    bool alive = true;   // false once the service is gone
    bool fill = true;
    AdOverlay overlay;
};

class LocalInterstitial final : public InterstitialAd {
public:
    LocalInterstitial(std::string unitId, std::shared_ptr<Shared> s)
        : InterstitialAd(std::move(unitId)), shared_(std::move(s)) {}

    void load(const AdRequest&) override {
        loaded_ = shared_->alive && shared_->fill;
        if (!loaded_) logLine("Ads: no interstitial available for " + unitId());
    }
    bool isLoaded() const override { return loaded_ && shared_->alive; }
    void show() override {
        if (!isLoaded() || shared_->overlay.showing()) return;
        loaded_ = false;   // an interstitial is shown once
        shared_->overlay = AdOverlay{AdKind::Interstitial, unitId()};
    }

private:
    std::shared_ptr<Shared> shared_;
    bool loaded_ = false;
};

class LocalRewardedVideo final : public RewardedVideoService {
public:
    explicit LocalRewardedVideo(std::shared_ptr<Shared> s) : shared_(std::move(s)) {}

    void addRewardHandler(RewardHandler h) override {
        if (h) handlers_.push_back(std::move(h));
    }
    void load(const AdRequest&, const std::string& unitId) override {
        unitId_ = unitId;
        loaded_ = shared_->alive && shared_->fill;
        if (!loaded_) logLine("Ads: no rewarded video available for " + unitId);
    }
    bool isLoaded() const override { return loaded_ && shared_->alive; }
    void show() override {
        if (!isLoaded()) {
            logLine("Ads: no rewarded video loaded to show");
            return;
        }
        if (shared_->overlay.showing()) return;
        loaded_ = false;
        shared_->overlay = AdOverlay{AdKind::RewardedVideo, unitId_};
    }
    const std::vector<RewardHandler>& handlers() const { return handlers_; }

private:
    std::shared_ptr<Shared> shared_;
    std::vector<RewardHandler> handlers_;
    std::string unitId_;
    bool loaded_ = false;
};

class LocalAdsService final : public AdsService {
public:
    explicit LocalAdsService(LocalAdsOptions o) : shared_(std::make_shared<Shared>()) {
        shared_->fill = o.fill;
        localVideo_ = std::make_shared<LocalRewardedVideo>(shared_);
    }
    ~LocalAdsService() override {
        settle();
        shared_->alive = false;
        shared_->overlay = {};
    }

    void initialize(const std::string& applicationId) override { applicationId_ = applicationId; }
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override {
        return std::make_shared<LocalInterstitial>(unitId, shared_);
    }
    std::shared_ptr<RewardedVideoService> rewardedVideo() override { return localVideo_; }

    AdOverlay overlay() const override { return shared_->overlay; }
    AdKind overlayKind() const override { return shared_->overlay.kind; }

    bool finishOverlay(bool watchedToEnd) override {
        AdOverlay shown = shared_->overlay;
        if (!shown.showing()) return false;
        shared_->overlay = {};
        if (shown.kind == AdKind::RewardedVideo && watchedToEnd) raiseReward();
        return true;
    }

    void settle() override {
        std::vector<std::thread> done;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done.swap(workers_);
        }
        for (auto& t : done) t.join();
    }

private:
    // The SDK's callback thread: it only queues the handlers for the script thread.
    void raiseReward() {
        auto handlers = localVideo_->handlers();
        std::lock_guard<std::mutex> lock(mutex_);
        workers_.emplace_back([this, handlers = std::move(handlers)] {
            AdReward reward;
            runOnScriptThread([handlers, reward] {
                for (const auto& h : handlers) h(reward);
            });
        });
    }

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<LocalRewardedVideo> localVideo_;
    std::string applicationId_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace

std::unique_ptr<AdsService> createLocalAdsService(LocalAdsOptions options) {
    return std::make_unique<LocalAdsService>(options);
}

}  // namespace eng

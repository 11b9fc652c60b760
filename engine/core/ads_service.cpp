// The neutral ads service: nothing loads, nothing shows.
#include "engine/ads.h"

namespace eng {

const char* adKindName(AdKind k) {
    switch (k) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::RewardedVideo: return "rewarded_video";
        // None leaves the switch and shares the final return with values outside the enum.
        case AdKind::None: break;
    }
    return "none";
}

AdsService::AdsService() = default;
AdsService::~AdsService() = default;

// Each call makes a fresh ad and the service keeps no reference to it, so the caller's pointer
// keeps it alive.
std::shared_ptr<InterstitialAd> AdsService::createInterstitial(const std::string& unitId) {
    return std::make_shared<InterstitialAd>(unitId);
}

std::shared_ptr<RewardedVideoService> AdsService::rewardedVideo() {
    // Made on first use; later calls share this one instance.
    if (!video_) video_ = std::make_shared<RewardedVideoService>();
    return video_;
}

void AdsService::setScriptQueue(std::function<void(std::function<void()>)> queue) {
    queue_ = std::move(queue);
}

void AdsService::runOnScriptThread(std::function<void()> work) const {
    // With no queue set, the work runs right here, before this call returns.
    if (queue_)
        queue_(std::move(work));
    else
        work();
}

}  // namespace eng

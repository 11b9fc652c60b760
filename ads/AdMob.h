// The ad manager: keeps one interstitial and one rewarded video loaded, shows the
// interstitial when exactly three end-of-flight actions have passed since the last one,
// and turns a watched rewarded video into 100 coins or a doubled flight reward. The
// double-reward offer is shown only while a video is ready.
#pragma once

#include "engine/ads.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "state/shared_state.h"

namespace eng {
class World;
}

class AdMob : public eng::Component, public AdMob_static {
public:
    eng::Ref<eng::Object> ganheDobro;   // the double-reward offer

    void onStart() override;
    void onFrame() override;

    void ShowInterstitial();
    void ShowVideo();

    // The rewarded-video service's reward notification, run on the script thread. It
    // works on class-wide state and the store only, so it outlives the manager that
    // attached it; the reward itself is ignored.
    static void HandleRewardBasedVideoRewarded(eng::World& sender, const eng::AdReward& reward);

private:
    void RequestInterstitial();
    void RequestVideo();
    static void requestVideo(eng::World& world);
};

#include "ads/AdMob.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"

FG_SCRIPT(AdMob) {
    c.field("ganheDobro", &AdMob::ganheDobro)
        .op("ShowInterstitial", &AdMob::ShowInterstitial)
        .op("ShowVideo", &AdMob::ShowVideo);
}

namespace {

// The video service the reward handler is attached to: once per service, so a reward
// is granted once however many scenes with an ad manager have started.
std::weak_ptr<eng::RewardedVideoService> handlerAttachedTo;

// a + b for coin counts, held at the largest count instead of wrapping round.
int addCapped(int a, int b) {
    long long sum = (long long)a + b;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(sum);
}

}  // namespace

void AdMob::onStart() {
    eng::World& w = world();
    w.ads().initialize(w.platform().setting(eng::settings::kAdsApplicationId));
    RequestInterstitial();
    video = w.ads().rewardedVideo();
    RequestVideo();
}

void AdMob::RequestInterstitial() {
    eng::AdsService& ads = world().ads();
    interstitial = ads.createInterstitial(world().platform().setting(eng::settings::kAdsInterstitialUnit));
    interstitial->load(ads.buildRequest());
}

void AdMob::RequestVideo() { requestVideo(world()); }

void AdMob::requestVideo(eng::World& w) {
    if (!video) video = w.ads().rewardedVideo();
    if (handlerAttachedTo.lock() != video) {
        eng::World* sender = &w;   // the service belongs to this world and dies with it
        video->addRewardHandler([sender](const eng::AdReward& r) { HandleRewardBasedVideoRewarded(*sender, r); });
        handlerAttachedTo = video;
    }
    video->load(w.ads().buildRequest(), w.platform().setting(eng::settings::kAdsRewardedVideoUnit));
}

void AdMob::ShowInterstitial() {
    if (!interstitial || !interstitial->isLoaded()) return;
    if (intervalInterstitial != 3) return;
    interstitial->show();
    intervalInterstitial = 0;
}

void AdMob::ShowVideo() {
    if (video) video->show();
}

void AdMob::HandleRewardBasedVideoRewarded(eng::World& sender, const eng::AdReward&) {
    if (recompensaDobro) pontuacao_static::moedas = addCapped(pontuacao_static::moedas, pontuacao_static::moedas);
    if (ganharMoedas) {
        eng::Store& store = sender.store();
        // The balance is never below 0: a negative one saved by a fault counts as none.
        store.setInt("Moedas", addCapped(std::max(0, store.getInt("Moedas")), 100));
    }
    ganharMoedas = false;
    recompensaDobro = false;
    requestVideo(sender);
}

void AdMob::onFrame() {
    if (ganheDobro) ganheDobro->setActive(video && video->isLoaded());
    eng::logLine(std::to_string(intervalInterstitial));
}

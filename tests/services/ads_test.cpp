// The ads service: the neutral stand-in, and the local one whose overlays the window
// draws and whose reward comes from another thread but is applied on the script thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/ads.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace {

// Silences the log's echo only: lines are still recorded, which the test that counts a log line
// depends on.
struct Ads : ::testing::Test {
    Ads() { eng::debugLog().setEcho(nullptr); }
};

// The base class is used directly, so these are the defaults a world without ads can call freely.
// Loading leaves the ad unloaded, showing raises no overlay, and closing reports false because
// nothing was up. The last check holds that asking for the rewarded video again gives the same
// object, so handlers and state are not split between copies.
TEST_F(Ads, NeutralServiceNeverLoadsNorShows) {
    eng::AdsService ads;
    auto ad = ads.createInterstitial("unit");
    ad->load(ads.buildRequest());
    EXPECT_FALSE(ad->isLoaded());
    ad->show();
    auto video = ads.rewardedVideo();
    video->load(ads.buildRequest(), "video-unit");
    EXPECT_FALSE(video->isLoaded());
    video->show();
    EXPECT_FALSE(ads.overlay().showing());
    EXPECT_FALSE(ads.finishOverlay(true));
    EXPECT_EQ(ads.rewardedVideo(), video);
}

// One full cycle: load, show, finish. Showing uses up the load, so the second show at the end does
// nothing until load is called again.
TEST_F(Ads, InterstitialCoversTheScreenOnceUntilClosed) {
    auto ads = eng::createLocalAdsService();
    ads->initialize("app");
    auto ad = ads->createInterstitial("inter-unit");
    EXPECT_EQ(ad->unitId(), "inter-unit");
    EXPECT_FALSE(ad->isLoaded());
    ad->show();   // not loaded: nothing
    EXPECT_FALSE(ads->overlay().showing());

    ad->load(ads->buildRequest());
    EXPECT_TRUE(ad->isLoaded());
    ad->show();
    EXPECT_EQ(ads->overlay().kind, eng::AdKind::Interstitial);
    EXPECT_EQ(ads->overlay().unitId, "inter-unit");
    EXPECT_FALSE(ad->isLoaded());   // shown once
    EXPECT_TRUE(ads->finishOverlay(true));
    EXPECT_FALSE(ads->overlay().showing());
    // The result tells whether there was an overlay to close, so a second close of the same ad
    // reports false.
    EXPECT_FALSE(ads->finishOverlay(false));
    ad->show();
    EXPECT_FALSE(ads->overlay().showing());
}

TEST_F(Ads, OneOverlayAtATime) {
    auto ads = eng::createLocalAdsService();
    auto a = ads->createInterstitial("a");
    auto video = ads->rewardedVideo();
    a->load({});
    video->load({}, "v");
    a->show();
    video->show();   // refused while the interstitial covers the screen
    EXPECT_EQ(ads->overlay().kind, eng::AdKind::Interstitial);
    // A refused show does not use up the load: the video can still be shown once the interstitial
    // is closed.
    EXPECT_TRUE(video->isLoaded());
}

// With fill off, a load request is accepted but brings no ad. Showing the video then leaves the
// screen free, and the log names the unit that was asked for, exactly once.
TEST_F(Ads, WithoutFillNothingLoads) {
    auto ads = eng::createLocalAdsService({.fill = false});
    auto ad = ads->createInterstitial("u");
    ad->load({});
    ads->rewardedVideo()->load({}, "v");
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(ads->rewardedVideo()->isLoaded());
    ads->rewardedVideo()->show();
    EXPECT_FALSE(ads->overlay().showing());
    EXPECT_EQ(eng::debugLog().count("Ads: no rewarded video available for v"), 1);
}

TEST_F(Ads, AdsKeptAfterTheServiceIsGoneDoNothing) {
    std::shared_ptr<eng::InterstitialAd> ad;
    std::shared_ptr<eng::RewardedVideoService> video;
    {
        // Both ads are loaded before the service dies at the end of this block. Their isLoaded
        // turning false afterwards therefore comes from the loss of the service, not from never
        // having been loaded.
        auto ads = eng::createLocalAdsService();
        ad = ads->createInterstitial("u");
        video = ads->rewardedVideo();
        ad->load({});
        video->load({}, "v");
    }
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(video->isLoaded());
    ad->show();
    video->show();
    ad->load({});
    EXPECT_FALSE(ad->isLoaded());
}

// The reward is raised on another thread and handed to the script queue.
TEST_F(Ads, RewardIsRaisedOnAnotherThreadAndQueued) {
    auto ads = eng::createLocalAdsService();
    std::vector<std::function<void()>> queued;
    std::thread::id raisedOn;
    // Stands in for the world's queue: it keeps the work unrun and notes which thread delivered
    // it, so delivery and execution can be checked separately.
    ads->setScriptQueue([&](std::function<void()> work) {
        raisedOn = std::this_thread::get_id();
        queued.push_back(std::move(work));
    });
    int rewards = 0;
    std::thread::id handledOn;
    auto video = ads->rewardedVideo();
    video->addRewardHandler([&](const eng::AdReward&) {
        ++rewards;
        handledOn = std::this_thread::get_id();
    });
    video->load({}, "v");
    video->show();
    EXPECT_EQ(ads->overlay().kind, eng::AdKind::RewardedVideo);
    EXPECT_FALSE(video->isLoaded());
    ASSERT_TRUE(ads->finishOverlay(true));
    // Waits for the other thread to hand over its reward. Without it the queue could be read while
    // still empty, or while that thread is writing to it, as nothing here takes a lock.
    ads->settle();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_NE(raisedOn, std::this_thread::get_id());
    EXPECT_EQ(rewards, 0);   // nothing runs until the script thread drains its queue
    queued[0]();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

// Sees at each physics step how many rewards had arrived.
int rewardsSeen = 0;
// -1 means no step has run yet, which 0 could not tell apart from a step that ran before the
// reward arrived.
int rewardsAtStep = -1;
class RewardProbe : public eng::Component {
public:
    void onStep() override { rewardsAtStep = rewardsSeen; }
};

}  // namespace

FG_SCRIPT(RewardProbe) {}

namespace {

// The counters are globals that outlive each test, so they are reset before the probe and the
// handler can touch them. The video is left loaded, ready for a test to show.
struct AdsInWorld : Ads {
    AdsInWorld() : world(services()) {
        rewardsSeen = 0;
        rewardsAtStep = -1;
        world.createObject("probe").add<RewardProbe>();
        video = world.ads().rewardedVideo();
        video->addRewardHandler([](const eng::AdReward&) { ++rewardsSeen; });
        video->load({}, "v");
    }
    // Static because it runs while the world member is still being constructed, before the
    // fixture's own members can be used.
    static eng::WorldServices services() {
        eng::WorldServices s;
        s.ads = eng::createLocalAdsService();
        return s;
    }
    eng::World world;
    std::shared_ptr<eng::RewardedVideoService> video;
};

TEST_F(AdsInWorld, WatchedVideoRewardsAtTheStartOfTheNextFrame) {
    video->show();
    ASSERT_TRUE(world.ads().finishOverlay(true));
    world.ads().settle();
    // The reward has been raised by now but only waits in the world's queue; the next frame drains
    // it.
    EXPECT_EQ(rewardsSeen, 0);
    world.frame(0.02);
    EXPECT_EQ(rewardsSeen, 1);
    EXPECT_EQ(rewardsAtStep, 1);   // applied before the frame's steps
    world.frame(0.02);
    // A second frame must not deliver the same reward again.
    EXPECT_EQ(rewardsSeen, 1);
}

TEST_F(AdsInWorld, VideoClosedEarlyGrantsNothing) {
    video->show();
    // Closing early still returns true, since an overlay was closed; the argument alone decides
    // whether a reward follows.
    ASSERT_TRUE(world.ads().finishOverlay(false));
    world.ads().settle();
    world.frame(0.02);
    EXPECT_EQ(rewardsSeen, 0);
    // The next video is still there to be loaded and watched.
    video->load({}, "v");
    video->show();
    world.ads().finishOverlay(true);
    world.ads().settle();
    world.frame(0.02);
    EXPECT_EQ(rewardsSeen, 1);
}

TEST_F(AdsInWorld, PostedWorkRunsInOrderOnTheScriptThread) {
    std::vector<int> order;
    std::thread::id ranOn;
    std::thread t([&] {
        for (int i = 0; i < 3; ++i)
            world.post([&order, &ranOn, i] {
                order.push_back(i);
                ranOn = std::this_thread::get_id();
            });
    });
    // Joining first means all three posts are queued before the frame starts, so one frame must
    // run them all, in the order posted. It also lets the lambdas write to the locals without a
    // lock, as they run on this thread.
    t.join();
    EXPECT_TRUE(order.empty());
    world.frame(0.02);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace

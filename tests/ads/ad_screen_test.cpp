// The local ads stand-in's full screen as a player meets it: fingers reach the ad's own
// controls, never the game under it; closing early grants nothing; the video counts as
// watched only once its countdown has run.
#include <gtest/gtest.h>

#include "ingame_menu/menu_world.h"
#include "state/shared_state.h"

namespace {

// Window pixels (1280 x 720, one pixel a reference pixel), origin bottom left.
const eng::Vec2 kRestart{280, 110};    // the result box's restart button
const eng::Vec2 kClose{1215, 655};     // the ad's close control
const eng::Vec2 kWatched{640, 140};    // the ad's "watched" control

struct AdScreen : ::testing::Test {
    AdScreen() : m("Level_01") {
        m.frame();
        pontuacao_static::moedas = 4;
        Colidiu::vitoria = true;
        m.frame();
        EXPECT_TRUE(m.click("HUD/Botoes/Dobro"));
        EXPECT_EQ(m.overlay().kind, eng::AdKind::RewardedVideo);
        m.frame();
    }
    void tap(eng::Vec2 at) {
        m.world->input().fingerDown(1, at);
        m.frame();
        m.world->input().fingerUp(1);
        m.frame();
    }
    void padTap(eng::PadButton b) {
        m.world->input().padDown(b);
        m.frame();
        m.world->input().padUp(b);
        m.frame();
    }
    MenuWorld m;
};

TEST_F(AdScreen, TheGameUnderTheAdCatchesNoFinger) {
    tap(kRestart);
    EXPECT_EQ(m.scene(), "Level_01");
    EXPECT_EQ(AdMob_static::intervalInterstitial, 0);
    EXPECT_FALSE(m.click("HUD/Botoes/Reiniciar")) << "a tool's finger is covered too";
    EXPECT_TRUE(m.overlay().showing());
}

TEST_F(AdScreen, CloseEndsTheVideoEarlyWithoutTheReward) {
    EXPECT_GT(m.world->ui().adScreen().secondsLeft, 4.f);
    tap(kClose);
    EXPECT_FALSE(m.overlay().showing());
    m.world->ads().settle();
    m.frames(2);
    EXPECT_EQ(pontuacao_static::moedas, 4);
    EXPECT_TRUE(AdMob_static::recompensaDobro);
    EXPECT_TRUE(m.click("HUD/Botoes/Reiniciar")) << "the game takes fingers again";
}

TEST_F(AdScreen, WatchedOnlyOnceTheCountdownHasRun) {
    tap(kWatched);
    EXPECT_TRUE(m.overlay().showing()) << "still playing";
    m.frames(int(eng::UiSystem::kAdSeconds * 60) + 2);
    EXPECT_TRUE(m.world->ui().adScreen().finished());
    tap(kWatched);
    EXPECT_FALSE(m.overlay().showing());
    m.world->ads().settle();
    m.frame();
    EXPECT_EQ(pontuacao_static::moedas, 8);
}

// A gamepad works the ad as a finger does: B is its close control, A its "watched" one.
TEST_F(AdScreen, APadsBClosesTheVideoEarlyWithoutTheReward) {
    padTap(eng::PadButton::B);
    EXPECT_FALSE(m.overlay().showing());
    m.world->ads().settle();
    m.frames(2);
    EXPECT_EQ(pontuacao_static::moedas, 4);
}

TEST_F(AdScreen, APadsAEndsTheVideoAsWatchedOnlyOnceItHasPlayed) {
    padTap(eng::PadButton::A);
    EXPECT_TRUE(m.overlay().showing()) << "still playing";
    m.frames(int(eng::UiSystem::kAdSeconds * 60) + 2);
    padTap(eng::PadButton::A);
    EXPECT_FALSE(m.overlay().showing());
    m.world->ads().settle();
    m.frame();
    EXPECT_EQ(pontuacao_static::moedas, 8);
    EXPECT_EQ(m.scene(), "Level_01") << "A reached nothing under the ad";
}

// A finger put down while the ad covered the screen, lifted after it has gone, does not
// tap what it lifts over.
TEST_F(AdScreen, AFingerFromTheAdDoesNotTapTheGameAfterIt) {
    m.world->input().fingerDown(1, kRestart);
    m.frame();
    m.finishAd(false);
    m.frame();
    m.world->input().fingerUp(1);
    m.frame();
    m.frame();
    EXPECT_EQ(m.scene(), "Level_01");
    EXPECT_EQ(AdMob_static::intervalInterstitial, 0);
}

// A control held when an ad goes up lets go without a click.
TEST(AdScreenHeld, AHeldControlLetsGoWhenAnAdCoversIt) {
    MenuWorld m("Level_01");
    m.frame();
    Colidiu::vitoria = true;
    m.frame();
    m.world->input().fingerDown(1, kRestart);
    m.frame();
    AdMob_static::video->show();
    m.frame();
    m.finishAd(false);
    m.frame();
    m.world->input().fingerUp(1);
    m.frames(2);
    EXPECT_EQ(m.scene(), "Level_01");
    EXPECT_EQ(AdMob_static::intervalInterstitial, 0);
}

}  // namespace

// The ad manager on the local ads stand-in, through the fixture flight screen's buttons:
// the interstitial after exactly three end-of-flight actions, rewarded videos and the
// rewards they grant on the script thread.
#include <gtest/gtest.h>

#include "ads/AdMob.h"
#include "ingame_menu/menu_world.h"
#include "state/shared_state.h"

namespace {

// A finished flight on Level_01, its result buttons up.
void finishFlight(MenuWorld& m) {
    m.frames(2);
    Colidiu::vitoria = true;
    m.frame();
}

TEST(AdManager, RequestsWithTheBuildsIdentifiers) {
    MenuWorld m("Level_01");
    m.frame();
    ASSERT_TRUE(AdMob_static::interstitial);
    EXPECT_EQ(AdMob_static::interstitial->unitId(), "ca-app-pub-3940256099942544/1033173712");
    EXPECT_TRUE(AdMob_static::interstitial->isLoaded());
    ASSERT_TRUE(AdMob_static::video);
    EXPECT_EQ(AdMob_static::video, m.world->ads().rewardedVideo());
    EXPECT_TRUE(AdMob_static::video->isLoaded());
    AdMob_static::video->show();
    EXPECT_EQ(m.overlay().unitId, "ca-app-pub-3940256099942544/5224354917");
}

// The restart button raises the count, then asks for the interstitial.
TEST(AdManager, InterstitialOnlyAtExactlyThreeActions) {
    struct Case {
        int before;
        bool fill;
        bool shown;
        int after;
    };
    const Case cases[] = {
        {0, true, false, 1},
        {1, true, false, 2},
        {2, true, true, 0},
        {3, true, false, 4},    // past three: never again this run
        {2, false, false, 3},   // none loaded: the count stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.before) + (c.fill ? "" : " without fill"));
        MenuWorld m("Level_01", {.fill = c.fill});
        finishFlight(m);
        AdMob_static::intervalInterstitial = c.before;
        ASSERT_TRUE(m.click("HUD/Botoes/Reiniciar"));
        EXPECT_EQ(m.overlay().kind == eng::AdKind::Interstitial, c.shown);
        EXPECT_EQ(AdMob_static::intervalInterstitial, c.after);
    }
}

// Three flights from a fresh start (Level_03, again, then Level_04), each ended by a different action, the loader's work
// done by loading the chosen scene: the third action brings the interstitial.
TEST(AdManager, ThirdEndOfFlightActionShowsTheInterstitial) {
    MenuWorld m("Level_03");
    const char* buttons[] = {"HUD/Botoes/Reiniciar", "HUD/Botoes/Proximo", "HUD/Botoes/Voltar"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i]);
        if (i > 0) {
            ASSERT_TRUE(m.world->loadSceneNow(*MenuPrincipal_static::cenaEscolhida));
        }
        finishFlight(m);
        EXPECT_FALSE(m.overlay().showing());
        ASSERT_TRUE(m.click(buttons[i]));
        m.frame();
    }
    EXPECT_EQ(m.overlay().kind, eng::AdKind::Interstitial);
    EXPECT_EQ(AdMob_static::intervalInterstitial, 0);
    EXPECT_EQ(m.scene(), "Menu");
    m.finishAd(false);
    EXPECT_FALSE(m.overlay().showing());
}

TEST(AdManager, DoubleRewardDoublesTheFlightsCoinsAndTheNextResultsFrameStoresThem) {
    MenuWorld m("Level_01", {.before = [](eng::Store& s) { s.setInt("Moedas", 50); }});
    m.frame();
    pontuacao_static::moedas = 7;
    finishFlight(m);
    EXPECT_EQ(m.storedInt("Moedas"), 57);
    ASSERT_TRUE(m.shown("HUD/Botoes/Dobro"));
    ASSERT_TRUE(m.click("HUD/Botoes/Dobro"));
    EXPECT_TRUE(AdMob_static::recompensaDobro);
    ASSERT_EQ(m.overlay().kind, eng::AdKind::RewardedVideo);
    m.frame();
    EXPECT_FALSE(m.shown("HUD/Botoes/Dobro")) << "no video ready while one plays";

    m.finishAd(true);
    EXPECT_EQ(pontuacao_static::moedas, 7) << "the reward waits for the script thread";
    m.frame();
    EXPECT_EQ(pontuacao_static::moedas, 14);
    EXPECT_FALSE(AdMob_static::recompensaDobro);
    EXPECT_EQ(m.storedInt("Moedas"), 64);
    m.frame();
    EXPECT_TRUE(m.shown("HUD/Botoes/Dobro")) << "the next video is loaded";
}

// A video closed early grants nothing and keeps its flag for the next reward, whichever
// offer brings it.
TEST(AdManager, VideoClosedEarlyKeepsItsFlag) {
    MenuWorld m("Level_01", {.before = [](eng::Store& s) { s.setInt("Moedas", 30); }});
    m.frame();
    pontuacao_static::moedas = 5;
    AdMob_static::ganharMoedas = true;   // the main menu's free coins
    m.world->find("AdMob")->get<AdMob>()->ShowVideo();
    m.finishAd(false);
    m.frames(2);
    EXPECT_TRUE(AdMob_static::ganharMoedas);
    EXPECT_EQ(m.world->store().getInt("Moedas"), 30);
    EXPECT_FALSE(m.shown("HUD/Botoes/Dobro")) << "no video until the next request";

    // The next scene's manager loads a video; the double-reward offer earns it.
    ASSERT_TRUE(m.world->loadSceneNow("Level_01"));
    m.frame();
    pontuacao_static::moedas = 5;
    ASSERT_TRUE(m.shown("HUD/Botoes/Dobro"));
    ASSERT_TRUE(m.click("HUD/Botoes/Dobro"));
    m.finishAd(true);
    m.frame();
    EXPECT_EQ(pontuacao_static::moedas, 10);
    EXPECT_EQ(m.world->store().getInt("Moedas"), 130);
    EXPECT_FALSE(AdMob_static::ganharMoedas);
    EXPECT_FALSE(AdMob_static::recompensaDobro);
}

TEST(AdManager, RewardGrantsWhatItsFlagsAsk) {
    struct Case {
        bool dobro, moedas;
        int stored;   // "Moedas" before
        int coins;    // the flight's coins before
        int coinsAfter, storedAfter;
    };
    const Case cases[] = {
        {false, false, 40, 6, 6, 40},
        {true, false, 40, 6, 12, 40},
        {false, true, 40, 6, 6, 140},
        {true, true, 40, 6, 12, 140},
        {true, false, 40, 0, 0, 40},
        {false, true, -25, 0, 0, 100},   // a negative balance counts as none
        {true, true, 2147483600, 1500000000, 2147483647, 2147483647},   // held at the largest count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dobro) + std::to_string(c.moedas) + " " + std::to_string(c.stored));
        MenuWorld m("Level_01", {.before = [&](eng::Store& s) { s.setInt("Moedas", c.stored); }});
        m.frame();
        pontuacao_static::moedas = c.coins;
        AdMob_static::recompensaDobro = c.dobro;
        AdMob_static::ganharMoedas = c.moedas;
        AdMob_static::video->show();
        m.finishAd(true);
        m.frame();
        EXPECT_EQ(pontuacao_static::moedas, c.coinsAfter);
        EXPECT_EQ(m.world->store().getInt("Moedas"), c.storedAfter);
        EXPECT_FALSE(AdMob_static::recompensaDobro);
        EXPECT_FALSE(AdMob_static::ganharMoedas);
        EXPECT_TRUE(AdMob_static::video->isLoaded()) << "the next video is requested";
    }
}

TEST(AdManager, DoubleRewardOfferHiddenWithoutAVideo) {
    MenuWorld m("Level_01", {.fill = false});
    finishFlight(m);
    m.frame();
    EXPECT_FALSE(m.shown("HUD/Botoes/Dobro"));
    EXPECT_TRUE(m.shown("HUD/Botoes/Reiniciar"));
}

TEST(AdManager, LogsTheCountEveryFrame) {
    MenuWorld m("Level_01");
    AdMob_static::intervalInterstitial = 2;
    m.frames(3);
    EXPECT_GE(eng::debugLog().count("2"), 1);
}

}  // namespace

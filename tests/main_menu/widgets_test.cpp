// The scenario list's snapping and the cross-promotion banner in the fixture menu, with
// the real settings file and a recording opener standing in for the browser.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "menu_world.h"
#include "menus/SnapSlider.h"

namespace {

const char* kContent = "UI/PainelCenario/Lista/Conteudo";

struct SnapList : ::testing::Test {
    void open(const char* chosen) {
        MenuWorldOptions o;
        o.before = [chosen](eng::Store& s) { s.setText("CenaEscolhida", chosen); };
        m = std::make_unique<MenuWorld>(std::move(o));
        ASSERT_TRUE(m->load("Menu"));
        step();
        ASSERT_TRUE(m->click("UI/BotaoCenario"));
    }
    // One frame of exactly one physics step.
    void step() { m->world->frame(double(m->world->fixedDeltaTime())); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    float contentX() { return m->object(kContent).get<eng::RectTransform>()->anchoredPosition.x; }
    void setContentX(float x) { m->object(kContent).get<eng::RectTransform>()->anchoredPosition.x = x; }
    std::unique_ptr<MenuWorld> m;
};

// Level_02's button sits at anchored x 640: each step closes a tenth of the gap to -640.
TEST_F(SnapList, TheListGlidesATenthOfTheGapEachStepTowardsTheChosenButton) {
    open("Level_02");
    setContentX(0);
    m->object(kContent).get<eng::RectTransform>()->anchoredPosition.y = 25;
    float expected = 0;
    for (int n = 1; n <= 40; ++n) {
        step();
        expected += (-640 - expected) * 0.1f;
        ASSERT_NEAR(contentX(), expected, 1e-3f) << "step " << n;
    }
    EXPECT_NEAR(contentX(), -640, 10);
    EXPECT_FLOAT_EQ(m->object(kContent).get<eng::RectTransform>()->anchoredPosition.y, 25) << "height untouched";
    EXPECT_FLOAT_EQ(m->object("UI/PainelCenario/Lista").get<SnapSlider>()->posicao, -640);
}

TEST_F(SnapList, AFingerOnTheScreenHoldsTheListAndLiftingItGlidesBack) {
    open("Level_01");
    setContentX(-1500);   // dragged far from the chosen button
    m->world->input().fingerDown(1, {10, 700});
    steps(10);
    EXPECT_FLOAT_EQ(contentX(), -1500);
    m->world->input().fingerUp(1);
    step();   // the lifted finger still counts in the frame it ends in
    steps(100);
    EXPECT_NEAR(contentX(), -320, 0.1f);
}

TEST_F(SnapList, ChoosingAnotherScenarioRecentresAtOnceAndAnUnknownChoiceHoldsTheList) {
    open("Tutorial");
    steps(80);
    EXPECT_NEAR(contentX(), 0, 1e-3f);
    MenuPrincipal_static::cenaEscolhida = "Level_08";
    step();
    EXPECT_NEAR(contentX(), -256, 1e-3f);   // a tenth of the way to -2560
    MenuPrincipal_static::cenaEscolhida = "Level_99";
    float held = contentX();
    steps(5);
    EXPECT_FLOAT_EQ(contentX(), held);
}

// One slot a step, 320 apart from the authored first value, and the count carries on
// across menu visits instead of starting again.
TEST_F(SnapList, TheSlotTableFillsOneSlotAStepAndItsCountNeverFalls) {
    open("Tutorial");
    SnapSlider& s = *m->object("UI/PainelCenario/Lista").get<SnapSlider>();
    ASSERT_EQ(SnapSlider::i, 0) << "the list works only while its panel is shown";
    steps(9);
    EXPECT_EQ(s.indice, (std::vector<int>{0, -320, -640, -960, -1280, -1600, -1920, -2240, -2560}));
    steps(3);
    EXPECT_EQ(SnapSlider::i, 9);
    ASSERT_TRUE(m->load("Menu"));
    step();
    ASSERT_TRUE(m->click("UI/BotaoCenario"));
    steps(3);
    EXPECT_EQ(SnapSlider::i, 9);
    EXPECT_EQ(m->object("UI/PainelCenario/Lista").get<SnapSlider>()->indice, std::vector<int>(9, 0));
}

// The opener records the address it was given, as the system's browser would get it.
struct Banner : ::testing::Test {
    Banner() : dir("fg-banner") {
        opener = dir.file("opener");
        // Written aside and renamed, so the file never shows up before its address is in it.
        fg::writeAll(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + dir.file("opened.part") + "\" && mv \"" +
                                 dir.file("opened.part") + "\" \"" + dir.file("opened") + "\"\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    std::unique_ptr<MenuWorld> open(eng::Settings settings) {
        eng::PlatformOptions p;
        p.settings = std::move(settings);
        p.opener = opener;
        MenuWorldOptions o;
        o.platform = eng::createDesktopPlatform(std::move(p));
        auto m = std::make_unique<MenuWorld>(std::move(o));
        EXPECT_TRUE(m->load("Menu"));
        m->frame();
        return m;
    }
    std::string opened() {
        for (int i = 0; i < 5000 && !std::filesystem::exists(dir.file("opened")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return fg::readAll(dir.file("opened"));
    }
    fg::TempDir dir;
    std::string opener;
};

TEST_F(Banner, TheBannerOpensTheStorePageOfTheBuildsSettings) {
    eng::Settings settings = eng::loadContentSettings(FG_SOURCE_DIR "/content");
    const std::string url = settings.at(eng::settings::kCrossPromotionUrl);
    ASSERT_TRUE(eng::isOpenableUrl(url));
    auto m = open(settings);
    ASSERT_TRUE(m->click("UI/Banner/Abrir"));
    EXPECT_EQ(opened(), url);
}

TEST_F(Banner, WithoutAnAddressNothingOpensAndTheLogSaysSo) {
    auto m = open({});
    ASSERT_TRUE(m->click("UI/Banner/Abrir"));
    EXPECT_EQ(m->logged("No cross-promotion address in the settings"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(dir.file("opened")));
}

TEST_F(Banner, ClosingHidesTheBannerAndClosingAgainKeepsItHidden) {
    auto m = open({});
    ASSERT_TRUE(m->click("UI/Banner/FecharBanner"));
    m->frame();
    EXPECT_FALSE(m->shown("UI/Banner"));
    m->object("Menu").getByClass("NovoJogo")->classInfo().op("CloseBanner")->invoke(m->object("Menu").getByClass("NovoJogo"), {});
    m->frame();
    EXPECT_FALSE(m->shown("UI/Banner"));
}

}  // namespace

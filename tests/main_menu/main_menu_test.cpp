// The main menu through the real runtime: the fixture "Menu" scene on a real store file,
// its controls tapped as a finger would, flights started through the real "Loading".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menu_world.h"

namespace {

using Store = eng::Store;

MenuWorldOptions withStore(std::function<void(Store&)> before) {
    MenuWorldOptions o;
    o.before = std::move(before);
    return o;
}

TEST(MainMenu, AnEmptyStoreShowsNothingEarnedAndFliesTheTutorial) {
    MenuWorld m;
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    EXPECT_EQ(MenuPrincipal_static::cenaEscolhida, std::optional<std::string>("Tutorial"));
    EXPECT_EQ(m.text("UI/Moedas"), "0");
    EXPECT_EQ(m.text("UI/Medalhas"), "0");
    EXPECT_FALSE(ComprarAviao_static::aviaoComprado) << "the tutorial flies whatever the aircraft";

    ASSERT_TRUE(m.click("UI/Voar"));
    m.frame();
    EXPECT_EQ(m.world->scenes().activeName(), "Loading");
    ASSERT_TRUE(m.framesUntilScene("Tutorial"));
    EXPECT_NE(m.world->find("PistaTutorial"), nullptr);
}

// The fly rule: the chosen scenario's flag must be exactly 1 and the shown aircraft owned,
// except for the tutorial.
TEST(MainMenu, TheFlyButtonStartsOnlyAnUnlockedScenarioWithAnOwnedAircraftOrTheTutorial) {
    struct Case {
        const char* chosen;
        std::optional<int> flag;   // stored under the chosen name
        bool owned;
        bool flies;
    };
    const Case cases[] = {
        {"Tutorial", std::nullopt, false, true},
        {"Tutorial", std::nullopt, true, true},
        {"Level_03", 1, false, false},
        {"Level_03", 1, true, true},
        {"Level_03", std::nullopt, true, false},
        {"Level_03", 0, true, false},
        {"Level_01", 2, true, false},    // a flag other than 1 is locked
        {"Level_01", -1, true, false},
        {"Level_07", std::nullopt, true, false},   // no victory ever unlocks it
        {"Level_08", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + (c.owned ? " owned" : " not owned"));
        MenuWorld m(withStore([&](Store& s) {
            s.setText("CenaEscolhida", c.chosen);
            if (c.flag) s.setInt(c.chosen, *c.flag);
        }));
        ASSERT_TRUE(m.load("Menu"));
        m.frame();
        ComprarAviao_static::aviaoComprado = c.owned;
        ASSERT_TRUE(m.click("UI/Voar"));
        m.frame();
        EXPECT_EQ(m.world->scenes().activeName(), c.flies ? "Loading" : "Menu");
    }
}

// A tool (or a stray scene name left by a flight) can put anything in the choice; the
// fly button never sends the loading screen something that is not a scenario.
TEST(MainMenu, TheFlyButtonRefusesAChoiceThatIsNoScenarioEvenIfItsKeyReadsOne) {
    MenuWorld m(withStore([](Store& s) { s.setInt("Loading", 1); }));
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    ComprarAviao_static::aviaoComprado = true;
    MenuPrincipal_static::cenaEscolhida = "Loading";
    ASSERT_TRUE(m.click("UI/Voar"));
    m.frame();
    EXPECT_EQ(m.world->scenes().activeName(), "Menu");
    EXPECT_EQ(m.logged("'Loading' is not a scenario that can be flown"), 1);
}

// What "CenaEscolhida" holds comes from an earlier run (or a damaged file): only the names
// of the scenarios are taken, anything else chooses the tutorial and says so.
TEST(MainMenu, TheStoredChoiceIsRestoredAndAnythingButAScenarioChoosesTheTutorial) {
    struct Case {
        std::function<void(Store&)> stored;
        const char* chosen;
        const char* logLine;   // nullptr: nothing said
    };
    const Case cases[] = {
        {[](Store&) {}, "Tutorial", nullptr},
        {[](Store& s) { s.setText("CenaEscolhida", "Level_04"); }, "Level_04", nullptr},
        {[](Store& s) { s.setText("CenaEscolhida", "Level_99"); }, "Tutorial",
         "Saved scene choice 'Level_99' is not a scenario: Tutorial chosen"},
        {[](Store& s) { s.setText("CenaEscolhida", "Loading"); }, "Tutorial",
         "Saved scene choice 'Loading' is not a scenario: Tutorial chosen"},
        {[](Store& s) { s.setText("CenaEscolhida", "level_01"); }, "Tutorial",
         "Saved scene choice 'level_01' is not a scenario: Tutorial chosen"},
        {[](Store& s) { s.setInt("CenaEscolhida", 3); }, "Tutorial",
         "Saved scene choice '' is not a scenario: Tutorial chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        MenuWorld m(withStore(c.stored));
        MenuPrincipal_static::cenaEscolhida = "Level_02";   // what a flight's menu left there
        ASSERT_TRUE(m.load("Menu"));
        m.frame();
        EXPECT_EQ(MenuPrincipal_static::cenaEscolhida, std::optional<std::string>(c.chosen));
        if (c.logLine) {
            EXPECT_EQ(m.logged(c.logLine), 1);
        }
        EXPECT_GE(m.logged(c.chosen), 1) << "the choice is logged every frame";
    }
}

TEST(MainMenu, TotalsShowTheStoreEveryFrameAndNegativeCountsReadAsNone) {
    struct Case {
        int coins, medals;
        const char *shownCoins, *shownMedals;
    };
    const Case cases[] = {
        {250, 7, "250", "7"},
        {-40, 3, "0", "3"},
        {12, -1, "12", "0"},
        {2147483647, 0, "2147483647", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        MenuWorld m(withStore([&](Store& s) {
            s.setInt("Moedas", c.coins);
            s.setInt("Medalhas", c.medals);
        }));
        ASSERT_TRUE(m.load("Menu"));
        m.frame();
        EXPECT_EQ(m.text("UI/Moedas"), c.shownCoins);
        EXPECT_EQ(m.text("UI/Medalhas"), c.shownMedals);
        EXPECT_EQ(m.store().getInt("Moedas"), c.coins) << "showing is not repairing";
    }
    MenuWorld m;
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    m.store().setInt("Moedas", 100);   // a reward or a purchase
    m.frame();
    EXPECT_EQ(m.text("UI/Moedas"), "100");
}

// The panel switches, walked in one sequence: each step's expected states of the five
// panels (aircraft, scenario, settings, language, quit).
TEST(MainMenu, ThePanelsSwitchAsEachButtonSays) {
    struct Step {
        const char* button;
        bool aviao, cenario, ajustes, idioma, fechar;
    };
    const Step steps[] = {
        {nullptr, true, false, false, false, false},                 // as the menu starts
        {"UI/BotaoIdioma", false, false, false, true, false},
        {"UI/BotaoIdioma", false, false, false, false, false},       // closing shows nothing else
        {"UI/BotaoCenario", false, true, false, false, false},
        {"UI/BotaoIdioma", false, false, false, true, false},
        {"UI/BotaoAjustes", false, false, true, true, false},        // both stay open
        {"UI/BotaoAjustes", true, false, false, true, false},        // closing shows the aircraft
        {"UI/BotaoCenario", false, true, false, false, false},
        {"UI/BotaoFechar", false, false, false, false, true},
        {"UI/PainelFechar/Nao", true, false, false, false, false},
        {"UI/BotaoCenario", false, true, false, false, false},
        {"UI/BotaoAviao", true, false, false, false, false},
        {"UI/BotaoAjustes", false, false, true, false, false},
        {"UI/BotaoAviao", true, false, false, false, false},
    };
    MenuWorld m;
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button ? s.button : "start");
        if (s.button) {
            ASSERT_TRUE(m.click(s.button));
            m.frame();
        }
        EXPECT_EQ(m.shown("UI/PainelAviao"), s.aviao);
        EXPECT_EQ(m.shown("UI/PainelCenario"), s.cenario);
        EXPECT_EQ(m.shown("UI/PainelAjustes"), s.ajustes);
        EXPECT_EQ(m.shown("UI/PainelIdioma"), s.idioma);
        EXPECT_EQ(m.shown("UI/PainelFechar"), s.fechar);
    }
}

TEST(MainMenu, ConfirmingTheQuitSavesTheChoiceAndQuits) {
    MenuWorld m(withStore([](Store& s) { s.setText("CenaEscolhida", "Level_01"); }));
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    MenuPrincipal_static::cenaEscolhida = "Level_02";   // chosen without saving
    ASSERT_TRUE(m.click("UI/BotaoFechar"));
    m.frame();
    EXPECT_FALSE(m.world->quitRequested());
    ASSERT_TRUE(m.click("UI/PainelFechar/Sim"));
    EXPECT_EQ(m.store().getText("CenaEscolhida"), "Level_02") << "saved before the quit";
    EXPECT_TRUE(m.world->quitRequested());
    m.world->quit();
    EXPECT_EQ(m.nextRun()->getText("CenaEscolhida"), "Level_02");
}

TEST(MainMenu, EscapeAsksBeforeQuittingAndAskedAgainAnswersNo) {
    MenuWorld m;
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    ASSERT_TRUE(m.click("UI/BotaoCenario"));
    m.frame();
    m.world->input().keyDown(eng::Key::Escape);
    m.frame();
    EXPECT_TRUE(m.shown("UI/PainelFechar"));
    EXPECT_FALSE(m.shown("UI/PainelCenario"));
    m.frame();   // still held: pressed only in the frame it went down
    EXPECT_TRUE(m.shown("UI/PainelFechar"));
    m.world->input().keyUp(eng::Key::Escape);
    m.frame();
    m.world->input().keyDown(eng::Key::Escape);
    m.frame();
    EXPECT_FALSE(m.shown("UI/PainelFechar"));
    EXPECT_TRUE(m.shown("UI/PainelAviao"));
    EXPECT_FALSE(m.world->quitRequested());
}

TEST(MainMenu, FreeCoinsOnlyRaiseTheRequest) {
    MenuWorld m;
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    ASSERT_TRUE(m.click("UI/BotaoMoedas"));
    m.frame();
    EXPECT_TRUE(AdMob_static::ganharMoedas);
    EXPECT_EQ(m.store().getInt("Moedas"), 0);
}

}  // namespace

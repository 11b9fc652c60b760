// Scenario choice, lock covers and the loading screen on the fixture content root, with
// real asynchronous loads (one of them held open so that its progress can be watched).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "menu_world.h"
#include "menus/EscolherCenario.h"
#include "menus/Loading.h"

namespace {

// What a scene-file binding or the timeline's `call` does: the operation by its name.
void callOp(MenuWorld& m, const char* op) {
    eng::Component* c = m.object("Menu").getByClass("EscolherCenario");
    ASSERT_NE(c, nullptr);
    const eng::OpInfo* info = c->classInfo().op(op);
    ASSERT_NE(info, nullptr) << op;
    info->invoke(c, {});
}

TEST(ScenarioChoice, EachButtonChoosesItsSceneAndAllButLevel02SaveAtOnce) {
    struct Case {
        const char* op;
        const char* scene;
        bool saved;
    };
    const Case cases[] = {
        {"Tutorial", "Tutorial", true}, {"Cenario2", "Level_01", true}, {"Cenario3", "Level_02", false},
        {"Cenario4", "Level_03", true}, {"Cenario5", "Level_04", true}, {"Cenario6", "Level_05", true},
        {"Cenario7", "Level_06", true}, {"Cenario8", "Level_07", true}, {"Cenario9", "Level_08", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        MenuWorldOptions o;
        o.before = [](eng::Store& s) { s.setText("CenaEscolhida", "Level_05"); };
        MenuWorld m(std::move(o));
        ASSERT_TRUE(m.load("Menu"));
        m.frame();
        callOp(m, c.op);
        EXPECT_EQ(MenuPrincipal_static::cenaEscolhida, std::optional<std::string>(c.scene));
        EXPECT_EQ(m.store().getText("CenaEscolhida"), c.saved ? c.scene : "Level_05");
    }
}

// A button in the list, tapped: the list shows the chosen one in its middle.
TEST(ScenarioChoice, TappingTheCentredButtonChoosesIt) {
    MenuWorld m;
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    ASSERT_TRUE(m.click("UI/BotaoCenario"));
    m.frame();
    ASSERT_TRUE(m.click("Conteudo/BotaoTutorial"));
    EXPECT_EQ(m.store().getText("CenaEscolhida"), "Tutorial");
    EXPECT_FALSE(m.click("Conteudo/BotaoLevel_08")) << "far outside the list's view";
}

// Level_02 chosen is kept only in memory; the menu writes the choice when the game quits.
TEST(ScenarioChoice, TheChoiceIsSavedWhenTheGameQuitsInTheMenu) {
    MenuWorld m;
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    callOp(m, "Cenario3");
    EXPECT_FALSE(m.store().has("CenaEscolhida"));
    m.world->quit();
    EXPECT_EQ(m.nextRun()->getText("CenaEscolhida"), "Level_02");
}

TEST(ScenarioChoice, LockCoversHideOnlyForAFlagOfExactlyOneAtTheMenusStart) {
    MenuWorldOptions o;
    o.before = [](eng::Store& s) {
        for (const char* k : {"Level_01", "Level_02", "Level_03", "Level_04", "Level_05"}) s.setInt(k, 1);
        s.setInt("Level_06", 2);
        s.setInt("Level_07", -1);
    };
    MenuWorld m(std::move(o));
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    ASSERT_TRUE(m.click("UI/BotaoCenario"));
    m.frame();
    const std::string list = "UI/PainelCenario/Lista/Conteudo/Botao";
    for (int n = 1; n <= 8; ++n) {
        std::string level = "Level_0" + std::to_string(n);
        EXPECT_EQ(m.shown(list + level + "/Cadeado"), n > 5) << level;
    }
    m.store().setInt("Level_06", 1);   // a victory elsewhere shows at the next start
    m.frame();
    EXPECT_TRUE(m.shown(list + "Level_06/Cadeado"));
    ASSERT_TRUE(m.load("Menu"));
    m.frame();
    EXPECT_FALSE(m.shown(list + "Level_06/Cadeado"));
}

TEST(ScenarioChoice, WithoutAMainMenuTheChoiceStartsAsTheTutorial) {
    fg::TempDir dir("fg-escolha");
    fg::writeAll(dir.file("escolha.json"), R"({"objects": [{"name": "Lista", "components": [{"class": "EscolherCenario"}]}]})");
    MenuWorld m;
    ASSERT_TRUE(m.world->loadSceneFileNow(dir.file("escolha.json")));
    m.frame();
    EXPECT_EQ(MenuPrincipal_static::cenaEscolhida, std::optional<std::string>("Tutorial"));
    EXPECT_FALSE(m.store().has("CenaEscolhida")) << "only a choice saves";
}

// The loading bar over a load held open by the test: 0 while the scene is read, the
// reader's 0.9 once read, the scene itself on the frame the load completes with 1.
TEST(LoadingScreen, TheBarFollowsARealAsynchronousLoadFromZeroToOne) {
    MenuWorldOptions o;
    o.gatedScene = "Level_04";
    MenuWorld m(std::move(o));
    MenuPrincipal_static::cenaEscolhida = "Level_04";
    ASSERT_TRUE(m.load("Loading"));
    std::vector<float> bar;
    std::shared_ptr<eng::AsyncLoad> load;
    m.world->afterFrame = [&] {
        if (eng::Object* b = m.world->find("UI/Barra")) bar.push_back(b->get<eng::Slider>()->value());
        if (eng::Object* c = m.world->find("Carregamento")) load = c->get<Loading>()->carregando();
    };
    m.frames(3);
    ASSERT_TRUE(load);
    EXPECT_EQ(m.world->scenes().activeName(), "Loading");
    EXPECT_EQ(bar, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(load->sceneName(), "Level_04");

    m.gate->open();
    for (int i = 0; i < 5000 && load->progress() < 0.9f; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FLOAT_EQ(load->progress(), 0.9f);
    m.frame();
    EXPECT_EQ(m.world->scenes().activeName(), "Level_04");
    EXPECT_NE(m.world->find("PistaLevel_04"), nullptr);
    EXPECT_FLOAT_EQ(bar.back(), 0.9f);
    EXPECT_FLOAT_EQ(load->progress(), 1.f);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(m.gate->gatedReads(), 1) << "one load per entry";
}

// A chosen scene that cannot be flown: the screen says why and goes back to the menu
// instead of waiting for ever (or loading itself again and again).
TEST(LoadingScreen, ASceneThatCannotBeFlownLeadsBackToTheMenu) {
    struct Case {
        std::optional<std::string> chosen;
        std::string logLine;
    };
    const Case cases[] = {
        {"Level_99", "Cannot fly 'Level_99': not a scenario, back to the menu"},
        {"Loading", "Cannot fly 'Loading': not a scenario, back to the menu"},
        {"Menu", "Cannot fly 'Menu': not a scenario, back to the menu"},
        {std::nullopt, "Cannot fly '': not a scenario, back to the menu"},
        {"Level_05", "Loading 'Level_05' failed: back to the menu"},   // not among the fixture's files
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        MenuWorld m;
        MenuPrincipal_static::cenaEscolhida = c.chosen;
        ASSERT_TRUE(m.load("Loading"));
        EXPECT_TRUE(m.framesUntilScene("Menu"));
        EXPECT_EQ(m.logged(c.logLine), 1);
    }
}

// Quitting (or a test ending) while a scene is still being read waits for the reader.
TEST(LoadingScreen, AWorldClosedDuringALoadWaitsForIt) {
    for (int i = 0; i < 20; ++i) {
        MenuWorldOptions o;
        o.gatedScene = "Level_04";
        MenuWorld m(std::move(o));
        MenuPrincipal_static::cenaEscolhida = "Level_04";
        ASSERT_TRUE(m.load("Loading"));
        m.frame();
        ASSERT_EQ(m.world->scenes().activeName(), "Loading");
        m.gate->open();
        m.world.reset();
    }
}

}  // namespace

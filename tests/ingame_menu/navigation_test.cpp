// The in-game menu through the real runtime: its buttons tapped on the fixture flight
// screen, the scenes it loads by name, and the shared flight state each action clears.
#include <gtest/gtest.h>

#include "ingame_menu/menu_world.h"
#include "menus/MenuNoJogo.h"
#include "state/shared_state.h"

namespace {

// Everything a navigation action may clear, raised as at the end of a paused flight
// flown with the autopilot.
void dirtyFlight() {
    Colidiu::colidiu = true;
    Colidiu::decolando = true;
    Colidiu::pousou = true;
    Colidiu::naoPousou = true;
    Aviao2_static::jogoIniciado = true;
    Acelerar_Freiar_static::acelerar = true;
    Acelerar_Freiar_static::reversor = true;
    Acelerar_Freiar_static::propulsaoExtra = true;
    Acelerar_Freiar_static::tremdePouso = false;
    Acelerar_Freiar_static::pilotoAutomatico = true;
    MenuNoJogo_static::reset = false;
}

TEST(InGameMenu, StartClearsTheFailedLandingAndHidesThePanels) {
    Colidiu::naoPousou = true;   // left from the flight before
    MenuWorld m("Level_01");
    Colidiu::naoPousou = true;
    m.frame();
    EXPECT_FALSE(Colidiu::naoPousou);
    EXPECT_FALSE(m.shown("HUD/Ajustes"));
    EXPECT_FALSE(m.shown("HUD/Dica"));
    EXPECT_EQ(m.world->timeScale(), 1.f);
}

TEST(InGameMenu, SettingsButtonPausesAndResumes) {
    MenuWorld m("Level_01");
    m.frame();
    ASSERT_TRUE(m.click("HUD/Configuracao"));
    m.frame();
    EXPECT_TRUE(MenuNoJogo_static::pausar);
    EXPECT_EQ(m.world->timeScale(), 0.f);
    EXPECT_TRUE(m.shown("HUD/Ajustes"));
    long long steps = m.world->stepCount();
    m.frames(10);
    EXPECT_EQ(m.world->stepCount(), steps) << "no physics while paused";

    ASSERT_TRUE(m.click("HUD/Configuracao"));
    m.frame();
    EXPECT_FALSE(MenuNoJogo_static::pausar);
    EXPECT_EQ(m.world->timeScale(), 1.f);
    EXPECT_FALSE(m.shown("HUD/Ajustes"));

    // Escape (a phone's back action) is the same button.
    m.world->input().keyDown(eng::Key::Escape);
    m.frame();
    EXPECT_TRUE(MenuNoJogo_static::pausar);
    m.frame();
    EXPECT_TRUE(MenuNoJogo_static::pausar) << "held, not pressed again";
    m.world->input().keyUp(eng::Key::Escape);
    m.frame();
    m.world->input().keyDown(eng::Key::Escape);
    m.frame();
    EXPECT_FALSE(MenuNoJogo_static::pausar);
    EXPECT_EQ(m.world->timeScale(), 1.f);
}

// Each action tapped while paused after a victory in Level_01, then the frame that loads
// the next scene.
TEST(InGameMenu, NavigationActionsClearWhatTheyListAndLoadTheirScene) {
    struct Case {
        const char* button;
        const char* loads;
        const char* chosen;
        bool resumes;            // pause lifted, time scale 1, timer and reset touched
        bool clearsNaoPousou;
        bool clearsAutopilot;
    };
    const Case cases[] = {
        {"HUD/Botoes/Reiniciar", "Loading", "Level_01", true, false, true},
        {"HUD/Botoes/Voltar", "Menu", "Level_01", true, true, false},
        {"HUD/Botoes/Proximo", "Loading", "Level_02", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MenuWorld m("Level_01");
        AdMob_static::intervalInterstitial = 1;
        m.frames(30);
        Colidiu::vitoria = true;
        m.frame();
        ASSERT_TRUE(m.click("HUD/Configuracao"));
        m.frame();
        ASSERT_TRUE(MenuNoJogo_static::pausar);
        dirtyFlight();
        pontuacao_static::contagemTempo = 12.5f;

        ASSERT_TRUE(m.click(c.button));
        EXPECT_EQ(AdMob_static::intervalInterstitial, 2);
        EXPECT_EQ(MenuNoJogo_static::pausar, !c.resumes);
        EXPECT_EQ(m.world->timeScale(), c.resumes ? 1.f : 0.f);
        EXPECT_EQ(m.shown("HUD/Ajustes"), !c.resumes);
        EXPECT_EQ(MenuNoJogo_static::reset, c.resumes);
        EXPECT_EQ(pontuacao_static::contagemTempo, c.resumes ? 0.f : 12.5f);
        EXPECT_FALSE(Colidiu::colidiu);
        EXPECT_FALSE(Colidiu::decolando);
        EXPECT_FALSE(Colidiu::pousou);
        EXPECT_FALSE(Colidiu::vitoria);
        EXPECT_EQ(Colidiu::naoPousou, !c.clearsNaoPousou);
        EXPECT_FALSE(Aviao2_static::jogoIniciado);
        EXPECT_FALSE(Acelerar_Freiar_static::acelerar);
        EXPECT_FALSE(Acelerar_Freiar_static::reversor);
        EXPECT_FALSE(Acelerar_Freiar_static::propulsaoExtra);
        EXPECT_TRUE(Acelerar_Freiar_static::tremdePouso);
        EXPECT_EQ(Acelerar_Freiar_static::pilotoAutomatico, !c.clearsAutopilot);
        ASSERT_TRUE(MenuPrincipal_static::cenaEscolhida);
        EXPECT_EQ(*MenuPrincipal_static::cenaEscolhida, c.chosen);

        m.world->frame(1.0 / 60);
        EXPECT_EQ(m.scene(), c.loads);
    }
}

TEST(InGameMenu, NextIsOfferedAfterAVictoryWhenALaterSceneExists) {
    struct Case {
        const char* scene;
        bool victory;
        bool shown;
    };
    const Case cases[] = {
        {"Tutorial", true, true},
        {"Level_01", true, true},
        {"Level_01", false, false},
        {"Level_08", true, false},   // last in the build order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.victory ? " victory" : " flying"));
        MenuWorld m(c.scene);
        m.frame();
        Colidiu::vitoria = c.victory;
        m.frame();
        EXPECT_EQ(m.shown("HUD/Botoes/Proximo"), c.shown);
        Colidiu::vitoria = false;
        m.frame();
        EXPECT_FALSE(m.shown("HUD/Botoes/Proximo"));
    }
}

TEST(InGameMenu, NextFromTheTutorialFliesLevel01ThroughLoading) {
    MenuWorld m("Tutorial");
    m.frame();
    Colidiu::vitoria = true;
    m.frame();
    ASSERT_TRUE(m.click("HUD/Botoes/Proximo"));
    m.frame();
    EXPECT_EQ(m.scene(), "Loading");
    EXPECT_EQ(MenuPrincipal_static::cenaEscolhida.value_or(""), "Level_01");
}

// Next is earned by the victory: the scenario after Level_05 is flown although no
// victory ever unlocks Level_06.
TEST(InGameMenu, NextIgnoresTheUnlockFlag) {
    MenuWorld m("Level_05");
    m.frame();
    Colidiu::vitoria = true;
    m.frame();
    ASSERT_TRUE(m.click("HUD/Botoes/Proximo"));
    m.frame();
    EXPECT_EQ(m.scene(), "Loading");
    EXPECT_EQ(MenuPrincipal_static::cenaEscolhida.value_or(""), "Level_06");
    EXPECT_NE(m.world->store().getInt("Level_06"), 1);
}

// Next leaves the pause alone: the next scenario starts stopped until the settings
// button is pressed once (the loader's work done here by loading the chosen scene).
TEST(InGameMenu, NextWhilePausedStartsTheNextScenarioStopped) {
    MenuWorld m("Level_03");
    m.frame();
    Colidiu::vitoria = true;
    m.frame();
    ASSERT_TRUE(m.click("HUD/Configuracao"));
    ASSERT_TRUE(m.click("HUD/Botoes/Proximo"));
    m.frame();
    ASSERT_EQ(MenuPrincipal_static::cenaEscolhida.value_or(""), "Level_04");
    ASSERT_TRUE(m.world->loadSceneNow("Level_04"));
    m.frames(3);
    EXPECT_TRUE(MenuNoJogo_static::pausar);
    EXPECT_EQ(m.world->timeScale(), 0.f);
    EXPECT_FALSE(m.shown("HUD/Ajustes")) << "the new scene starts with its panel hidden";
    ASSERT_TRUE(m.click("HUD/Configuracao"));
    m.frame();
    EXPECT_FALSE(MenuNoJogo_static::pausar);
    EXPECT_EQ(m.world->timeScale(), 1.f);
    EXPECT_FALSE(m.shown("HUD/Ajustes"));
}

TEST(InGameMenu, NextScenarioName) {
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"Tutorial", "Level_01"}, {"Level_01", "Level_02"}, {"Level_07", "Level_08"},
        {"Level_09", "Level_10"}, {"Level_99", "Level_100"},
        {"Menu", ""}, {"Level_1", ""}, {"Level_0x", ""}, {"Level_012", ""}, {"level_01", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuNoJogo::nextScenario(c.from), c.to) << c.from;
}

}  // namespace

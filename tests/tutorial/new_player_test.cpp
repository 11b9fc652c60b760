// A new player's first flight, as the game runs it: from an empty progress file the main
// menu's fly button goes through "Loading" to "Tutorial", and the flight, by the autopilot
// or by a pilot's fingers on the buttons, meets every step in order and lands; the
// success opens Level_01 in the file. And the current step outlives a restart.
#include <ostream>
#include <string>
#include <vector>

#include "pilots.h"
#include "tutorial_game.h"

namespace {

class FirstFlight : public ::testing::TestWithParam<Pilot> {};

TEST_P(FirstFlight, FromTheMenuThroughEveryStepToSuccessAndLevel01Opens) {
    TutorialGame game;
    ASSERT_TRUE(game.load("Menu"));
    game.seconds(0.5);
    game.call("MenuPrincipal", "Voar");
    std::vector<std::string> scenes{game.scene()};
    ASSERT_TRUE(game.until(
        [&] {
            if (scenes.back() != game.scene()) scenes.push_back(game.scene());
            return game.scene() == "Tutorial";
        },
        2));
    EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Loading", "Tutorial"}));
    game.findWidgets();
    game.fly(GetParam().timeline);

    std::vector<int> seen;
    bool oneAtATime = true;
    ASSERT_TRUE(game.until(
        [&] {
            const int k = currentStep(TutorialTrigger::etapa);
            oneAtATime &= k != -2;
            if (k >= 0 && (seen.empty() || seen.back() != k)) seen.push_back(k);
            return Colidiu::vitoria || Colidiu::colidiu || Colidiu::naoPousou;
        },
        150))
        << "the flight never ended";
    game.seconds(2);   // the result box is up
    EXPECT_TRUE(Colidiu::vitoria);
    EXPECT_FALSE(Colidiu::colidiu);
    EXPECT_FALSE(Colidiu::naoPousou);
    EXPECT_EQ(game.object("HUD/Mensagem").get<eng::Text>()->text, Idioma_static::ParabensVoceConseguiu.value_or("?"));
    EXPECT_TRUE(oneAtATime);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The flight is over: no step, no box, every button its own colour.
    EXPECT_EQ(currentStep(TutorialTrigger::etapa), -1);
    EXPECT_FALSE(game.boxShown());
    EXPECT_EQ(game.throttle(), eng::Color::white());
    EXPECT_EQ(game.brake(), eng::Color::white());
    EXPECT_EQ(game.boost(), eng::Color::white());

    auto store = game.quitAndReopenStore();
    EXPECT_EQ(store->getInt("Level_01"), 1);
    EXPECT_NE(store->getInt("Level_02"), 1);
    EXPECT_EQ(store->getText("CenaEscolhida"), "Tutorial");
}

INSTANTIATE_TEST_SUITE_P(Tutorial, FirstFlight, ::testing::ValuesIn(kPilots),
                         [](const auto& info) { return std::string(info.param.name); });

// The step belongs to the class: a restart through the in-game menu reloads the scene and
// the new teacher goes on with it until the aircraft, placed in Etapa0, enters that.
TEST(TutorialRestart, TheCurrentStepOutlivesTheReload) {
    TutorialGame game;
    ASSERT_TRUE(game.load("Tutorial"));
    game.seconds(3.5);   // past the welcome of the first run
    TutorialTrigger::etapa = onlyStep(3);
    game.call("MenuNoJogo", "restartGame");
    std::vector<std::string> scenes{game.scene()};
    ASSERT_TRUE(game.until(
        [&] {
            if (scenes.back() != game.scene()) scenes.push_back(game.scene());
            return scenes.size() == 3;
        },
        2));
    EXPECT_EQ(scenes, (std::vector<std::string>{"Tutorial", "Loading", "Tutorial"}));
    EXPECT_EQ(TutorialTrigger::etapa, onlyStep(3));
    game.findWidgets();
    game.step();
    EXPECT_EQ(game.message(),
              "Aperte o bot\xc3\xa3o indicado para dar\nmais pot\xe1\xba\xbdncia ao motor.\nMas cuidado: ele consome "
              "mais combust\xc3\xadvel.");
    game.seconds(1);
    EXPECT_EQ(TutorialTrigger::etapa, onlyStep(0));
    EXPECT_EQ(game.message(), "Bem vindo ao tutorial!") << "the new scene's welcome, its own three seconds";
}

}  // namespace

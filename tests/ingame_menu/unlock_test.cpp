// Scenario unlocking through the real runtime: victories saved to a real store file, the
// authored flags of a starting scene, and progress kept when an early scene is replayed.
#include <gtest/gtest.h>

#include "ingame_menu/menu_world.h"
#include "menus/LiberarCenario.h"
#include "state/shared_state.h"

namespace {

const char* const kLevels[] = {"Level_01", "Level_02", "Level_03", "Level_04", "Level_05",
                               "Level_06", "Level_07", "Level_08"};

// A victory, held for a few frames; the scorekeeper's results frames flush the store.
void win(MenuWorld& m) {
    m.frames(3);
    Colidiu::vitoria = true;
    m.frames(5);
}

TEST(Unlocking, AVictoryUnlocksTheNextScenarioOfTheChain) {
    struct Case {
        const char* scene;
        const char* unlocks;   // nullptr: none
    };
    const Case cases[] = {
        {"Tutorial", "Level_01"}, {"Level_01", "Level_02"}, {"Level_03", "Level_04"},
        {"Level_04", "Level_05"}, {"Level_05", nullptr}, {"Level_08", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        MenuWorld m(c.scene);
        MenuPrincipal_static::cenaEscolhida = c.scene;
        win(m);
        for (const char* level : kLevels) {
            // The fixture authors Level_01 unlocked: it opens as the scene starts.
            bool open = std::string(level) == "Level_01" || (c.unlocks && std::string(level) == c.unlocks);
            EXPECT_EQ(m.storedInt(level) == 1, open) << level;
        }
        // Saving goes with unlocking: a victory that unlocks nothing stores no choice.
        EXPECT_EQ(m.storedText("CenaEscolhida"), c.unlocks ? c.scene : "");
    }
}

TEST(Unlocking, NothingIsSavedBeforeTheVictory) {
    MenuWorld m("Level_03");
    MenuPrincipal_static::cenaEscolhida = "Level_03";
    m.frames(5);
    m.world->store().flush();
    EXPECT_NE(m.storedInt("Level_04"), 1);
    EXPECT_FALSE(m.storedHas("CenaEscolhida"));
}

// Replaying an early scene, whose authored flags leave later scenarios at 0, keeps what
// the player unlocked.
TEST(Unlocking, ReplayingAnEarlySceneKeepsUnlockedScenarios) {
    MenuWorld m("Level_03", {.before = [](eng::Store&) {}});
    MenuPrincipal_static::cenaEscolhida = "Level_03";
    win(m);
    ASSERT_EQ(m.storedInt("Level_04"), 1);

    // The next run replays Level_01 from the menu.
    m.world.reset();
    resetSharedState();
    eng::WorldServices s;
    s.scenes = eng::createJsonSceneReader(m.root.path());
    s.store = eng::openSqliteStore(m.root.storeFile());
    m.world = std::make_unique<eng::World>(std::move(s));
    ASSERT_TRUE(m.world->loadSceneNow("Level_01"));
    MenuPrincipal_static::cenaEscolhida = "Level_01";
    m.frames(3);
    EXPECT_EQ(m.world->store().getInt("Level_04"), 1) << "as the scene starts";
    win(m);
    EXPECT_EQ(m.storedInt("Level_04"), 1);
    EXPECT_EQ(m.storedInt("Level_02"), 1);
}

TEST(Unlocking, SceneStartOpensItsAuthoredScenariosAndReadsTheRest) {
    MenuWorld m("Level_03", {.before = [](eng::Store& s) {
                                 s.setInt("Level_01", 7);   // not 1: locked, and authored open
                                 s.setInt("Level_05", 1);
                                 s.setInt("Level_06", 7);
                             }});
    m.frame();
    auto* unlock = m.world->find("Poste")->get<LiberarCenario>();
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->Level_01, 1);
    EXPECT_EQ(unlock->Level_02, 0);
    EXPECT_EQ(unlock->Level_05, 1);
    EXPECT_EQ(unlock->Level_06, 7);
    EXPECT_EQ(m.world->store().getInt("Level_01"), 1);
}

// While the post is out of every camera's view the component is disabled and saves
// nothing; once seen again it saves the victory.
TEST(Unlocking, SavesOnlyWhileItsObjectIsSeen) {
    MenuWorld m("Level_03");
    MenuPrincipal_static::cenaEscolhida = "Level_03";
    m.frames(2);
    m.world->find("Poste")->transform().setPosition({0, 1, -100});   // behind the camera
    m.frames(2);
    Colidiu::vitoria = true;
    m.frames(3);
    EXPECT_NE(m.world->store().getInt("Level_04"), 1);
    m.world->find("Poste")->transform().setPosition({0, 1, 0});
    m.frames(3);
    EXPECT_EQ(m.world->store().getInt("Level_04"), 1);
}

}  // namespace

// The menu as a player's run meets it, through the headless runner on this folder's
// content root: taps, calls and a quit from the timeline, the store in a real file.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/store.h"
#include "sim/run_sim.h"

namespace {

const std::string kContent = FG_SOURCE_DIR "/tests/main_menu/content";

// Long enough in frames for a load on its own thread to end: headless frames take no
// wall time.
simtest::Result runMenu(const std::string& store, const std::string& timeline, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--content", kContent, "--scene", "Menu", "--store", store,
                                  "--seconds", "3000", "--dump", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    return simtest::runSim(args, timeline);
}

bool logHas(const simtest::Result& r, const std::string& line) {
    for (const auto& l : r.dump["log"])
        if (l.get<std::string>().rfind(line, 0) == 0) return true;
    return false;
}

TEST(MenuRun, FromAnEmptyStoreTheFlyButtonFliesTheTutorialThroughLoading) {
    simtest::TempDir dir;
    const auto r = runMenu(dir.file("progress.db"), "0.5 call MenuPrincipal.Voar\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["scene"], "Tutorial");
    EXPECT_EQ(r.dump["shared"]["MenuPrincipal.cenaEscolhida"], "Tutorial");
}

TEST(MenuRun, TheLevel02ChoiceReachesTheFileOnlyWithTheQuit) {
    simtest::TempDir dir;
    const std::string file = dir.file("progress.db");
    {
        auto earlier = eng::openSqliteStore(file);
        earlier->setText("CenaEscolhida", "Level_01");
        earlier->flush();
    }
    const auto r = runMenu(file,
                           "0.5 click BotaoCenario\n"
                           "1 call EscolherCenario.Cenario3\n"
                           "1.5 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["store"]["CenaEscolhida"], "Level_02");
    EXPECT_EQ(eng::openSqliteStore(file)->getText("CenaEscolhida"), "Level_02");
}

// Damaged progress: a scene name that is no scenario, unlocked under its own name, and a
// negative balance. The menu chooses the tutorial, says so, shows no coins and flies.
TEST(MenuRun, BadSavedDataNeverStopsTheMenu) {
    simtest::TempDir dir;
    const auto r = runMenu(dir.file("progress.db"),
                           "0 store set CenaEscolhida text Loading\n"
                           "0 store set Loading int 1\n"
                           "0 store set Moedas int -25\n"
                           "0 set ComprarAviao.aviaoComprado true\n"
                           "0.5 quit\n",
                           {"--watch", "UI/Moedas"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["scene"], "Menu");
    EXPECT_EQ(r.dump["objects"]["UI/Moedas"]["text"], "0");
    EXPECT_TRUE(logHas(r, "Saved scene choice 'Loading' is not a scenario: Tutorial chosen"));
    EXPECT_EQ(r.dump["store"]["CenaEscolhida"], "Tutorial") << "the quit saves the safe choice";

    const auto flown = runMenu(dir.file("progress.db"), "0.5 click Voar\n");
    ASSERT_TRUE(flown.dumpParsed) << flown.out;
    EXPECT_EQ(flown.dump["scene"], "Tutorial");
}

}  // namespace

// The game's own "Menu" and "Loading" scenes as a player meets them: taps on the real
// widgets through the headless runner, the store in a real file. Flights into the real
// scenarios need the arrival scene read on its own thread; where that would make a run
// wait on the wall clock, the real menu and loading screen are copied beside small
// stand-in arrival scenes instead.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/run_sim.h"

namespace {

namespace fs = std::filesystem;

const std::string kContent = FG_SOURCE_DIR "/content";

simtest::Result runMenu(const std::string& content, const std::string& store, const std::string& timeline,
                        const std::string& seconds, std::vector<std::string> watch = {}) {
    std::vector<std::string> args{"--content", content, "--scene", "Menu", "--store", store,
                                  "--seconds", seconds, "--dump", "-"};
    for (const auto& w : watch) {
        args.push_back("--watch");
        args.push_back(w);
    }
    return simtest::runSim(args, timeline);
}

// A content root with the game's menu, loading screen, settings and templates and a
// one-object stand-in for each named arrival scene.
struct MenuContent {
    simtest::TempDir dir;
    std::string root = dir.file("content");
    explicit MenuContent(const std::vector<std::string>& arrivals) {
        fs::create_directories(root + "/scenes");
        fs::copy(kContent + "/templates", root + "/templates", fs::copy_options::recursive);
        fs::copy_file(kContent + "/settings.json", root + "/settings.json");
        for (const char* s : {"Menu", "Loading"})
            fs::copy_file(kContent + "/scenes/" + s + ".json", root + "/scenes/" + s + ".json");
        for (const auto& a : arrivals)
            simtest::writeAll(root + "/scenes/" + a + ".json", "{\"objects\": [{\"name\": \"Chegou" + a + "\"}]}");
    }
};

TEST(GameMenu, FromAnEmptyStoreTheFlyCallGoesThroughLoadingAndNeverStaysThere) {
    simtest::TempDir dir;
    const auto r = runMenu(kContent, dir.file("progress.db"), "0.5 call MenuPrincipal.Voar\n", "600");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["shared"]["MenuPrincipal.cenaEscolhida"], "Tutorial");
    if (fs::exists(kContent + "/scenes/Tutorial.json")) {
        EXPECT_EQ(r.dump["scene"], "Tutorial");
    } else {
        // No tutorial scene in this build yet: the loading screen hands the player back.
        EXPECT_EQ(r.dump["scene"], "Menu");
        EXPECT_NE(r.err.find("Loading 'Tutorial' failed: back to the menu"), std::string::npos);
    }
}

TEST(GameMenu, TheFlyButtonsReachTheChosenScenarioOnlyWhenItIsOpen) {
    MenuContent content({"Tutorial", "Level_01", "Level_03"});
    struct Case {
        const char* name;
        std::string timeline;
        const char* scene;
    };
    const std::vector<Case> cases = {
        {"tutorial from the aircraft panel", "0.5 click BotaoVoar\n", "Tutorial"},
        {"open Level_01 from the scenario panel",
         "0 store set Level_01 int 1\n0.5 click BotaoCenario\n1 click BotaoLevel_01\n1.5 click VoarCenario\n", "Level_01"},
        {"locked Level_03 stays in the menu",
         "0.5 click BotaoCenario\n1 click BotaoLevel_01\n2 click BotaoLevel_02\n3 click BotaoLevel_03\n"
         "4 click VoarCenario\n",
         "Menu"},
        {"open Level_03 with an aircraft not owned stays in the menu",
         "0 store set Level_03 int 1\n0.5 click Proximo\n1 click BotaoCenario\n1.5 click BotaoLevel_01\n"
         "2.5 click BotaoLevel_02\n3.5 click BotaoLevel_03\n4.5 click VoarCenario\n",
         "Menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        simtest::TempDir dir;
        const auto r = runMenu(content.root, dir.file("progress.db"), c.timeline, "3000");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(r.dumpParsed) << r.out;
        EXPECT_EQ(r.dump["scene"], std::string(c.scene));
        if (std::string(c.scene) == "Menu") {
            EXPECT_EQ(r.dump["shared"]["MenuPrincipal.cenaEscolhida"], "Level_03");
        }
    }
}

// The second aircraft costs 250: a balance of exactly that buys it, one coin less does not.
TEST(GameMenu, BuyingTheSecondAircraftWithTheShopButtons) {
    struct Case {
        int balance;
        int after;
        bool owned;
    };
    for (const Case c : {Case{300, 50, true}, Case{250, 0, true}, Case{249, 249, false}}) {
        SCOPED_TRACE(c.balance);
        simtest::TempDir dir;
        const auto r = runMenu(kContent, dir.file("progress.db"),
                               "0 store set Moedas int " + std::to_string(c.balance) +
                                   "\n0.5 click Proximo\n1 click Comprar\n1.5 quit\n",
                               "2", {"UI/PainelAviao/Nome", "UI/PainelAviao/Preco", "UI/PainelAviao/Comprar",
                                     "UI/PainelAviao/BotaoVoar", "UI/Moedas"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(r.dumpParsed) << r.out;
        const auto& store = r.dump["store"];
        const auto& objects = r.dump["objects"];
        EXPECT_EQ(store["Moedas"], c.after);
        EXPECT_EQ(objects["UI/Moedas"]["text"], std::to_string(c.after));
        EXPECT_EQ(objects["UI/PainelAviao/Nome"]["text"], "Pardal");
        EXPECT_EQ(objects["UI/PainelAviao/Preco"]["text"], "250");
        EXPECT_EQ(objects["UI/PainelAviao/BotaoVoar"]["active"], c.owned);
        EXPECT_EQ(objects["UI/PainelAviao/Comprar"]["active"], !c.owned);
        if (c.owned) {
            EXPECT_EQ(store["getAviao0"], 1);
            EXPECT_EQ(store["getAviao1"], 1);
            EXPECT_EQ(store["getAviao2"], 0);
        } else {
            EXPECT_FALSE(store.contains("getAviao1"));
        }
    }
}

TEST(GameMenu, EscapeAsksBeforeQuittingAndNoGoesBackToTheAircraft) {
    simtest::TempDir dir;
    const std::vector<std::string> panels{"UI/PainelFechar", "UI/PainelAviao"};
    const auto asked = runMenu(kContent, dir.file("a.db"), "0.5 key down Escape\n0.6 key up Escape\n", "1", panels);
    ASSERT_TRUE(asked.dumpParsed) << asked.out;
    EXPECT_EQ(asked.dump["objects"]["UI/PainelFechar"]["active"], true);
    EXPECT_EQ(asked.dump["objects"]["UI/PainelAviao"]["active"], false);

    const auto no = runMenu(kContent, dir.file("b.db"), "0.5 key down Escape\n0.6 key up Escape\n0.8 click Nao\n", "1",
                            panels);
    ASSERT_TRUE(no.dumpParsed) << no.out;
    EXPECT_EQ(no.dump["objects"]["UI/PainelFechar"]["active"], false);
    EXPECT_EQ(no.dump["objects"]["UI/PainelAviao"]["active"], true);
}

// Every scenario button has its lock cover, hidden exactly for the scenarios the store opens.
TEST(GameMenu, LockCoversFollowTheStore) {
    simtest::TempDir dir;
    std::vector<std::string> covers;
    for (int i = 1; i <= 8; ++i) covers.push_back("UI/PainelCenario/Lista/Conteudo/BotaoLevel_0" + std::to_string(i) + "/Cadeado");
    const auto r = runMenu(kContent, dir.file("progress.db"),
                           "0 store set Level_01 int 1\n0 store set Level_02 int 1\n0 store set Level_05 int 1\n"
                           "0.5 click BotaoCenario\n",
                           "1", covers);
    ASSERT_TRUE(r.dumpParsed) << r.out;
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.dump["objects"][covers[i - 1]]["active"], !(i == 1 || i == 2 || i == 5));
    }
}

}  // namespace

namespace {

// With no scene named the runner opens the main menu, and the aircraft on the stand turns:
// the one shown first, and the copy that replaces it at the next selection.
TEST(GameMenu, TheRunnerOpensTheMenuWithTheAircraftTurningOnItsStand) {
    auto yawAt = [](const std::string& seconds, const std::string& timeline) {
        simtest::TempDir dir;
        const auto r = simtest::runSim({"--store", dir.file("progress.db"), "--seconds", seconds, "--watch", "Avião",
                                        "--dump", "-"},
                                       timeline);
        EXPECT_TRUE(r.dumpParsed) << r.out << r.err;
        EXPECT_EQ(r.dump["scene"], "Menu");
        return r.dump["objects"]["Avião"]["euler"][1].get<float>();
    };
    const float early = yawAt("1", "");
    const float later = yawAt("2", "");
    EXPECT_GT(std::abs(later - early), 5.f) << "a second of turning";
    const float next = yawAt("2", "1.5 click Proximo\n");
    EXPECT_GT(std::abs(next - yawAt("1.6", "1.5 click Proximo\n")), 5.f);
}

}  // namespace

namespace {

// The free-coins button asks for a rewarded video: watched to the end it adds 100 coins,
// closed early nothing. The banner's close control hides the banner.
TEST(GameMenu, FreeCoinsAndTheBanner) {
    struct Case {
        const char* timeline;
        int coins;
        bool banner;
    };
    for (const Case c : {Case{"0.5 click BotaoMoedas\n1 ad watch\n", 130, true},
                         Case{"0.5 click BotaoMoedas\n1 ad close\n", 30, true},
                         Case{"0.5 click FecharBanner\n", 30, false}}) {
        SCOPED_TRACE(c.timeline);
        simtest::TempDir dir;
        const auto r = runMenu(kContent, dir.file("progress.db"), std::string("0 store set Moedas int 30\n") + c.timeline,
                               "1.5", {"UI/Moedas", "UI/Banner"});
        ASSERT_TRUE(r.dumpParsed) << r.out << r.err;
        EXPECT_EQ(r.dump["store"]["Moedas"], c.coins);
        EXPECT_EQ(r.dump["objects"]["UI/Moedas"]["text"], std::to_string(c.coins));
        EXPECT_EQ(r.dump["objects"]["UI/Banner"]["active"], c.banner);
    }
}

}  // namespace

// The end-of-run document: its keys, how long a run lasts, the outcome it reports and
// the objects it watches.
#include <gtest/gtest.h>

#include <cmath>

#include "run_sim.h"

namespace {

using namespace simtest;

// Iteration follows the order in the document because the dump is read into an ordered_json; a
// plain nlohmann::json would sort the keys and hide a change of order.
TEST(Dump, IsOneJsonObjectWithEveryKeyInOrder) {
    Result r = runScene("bare.json", 3);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    std::vector<std::string> keys;
    for (auto it = r.dump.begin(); it != r.dump.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "frames", "steps", "time", "outcome", "shared",
                                              "store", "objects", "log"}));
    EXPECT_EQ(r.dump["scene"], "bare");
    EXPECT_EQ(r.dump["outcome"], "none");
    EXPECT_TRUE(r.dump["store"].is_object());
    EXPECT_TRUE(r.dump["objects"].is_object());
    EXPECT_TRUE(r.dump["log"].is_array());
}

// The count pins the whole list, so adding or removing a shared value means changing 56 here.
// References to objects that do not exist yet are written as null, not left out.
TEST(Dump, SharedHoldsEveryValueAtItsProgramStartValue) {
    Result r = runScene("bare.json", 1);
    ASSERT_TRUE(r.dumpParsed) << r.err;
    const auto& s = r.dump["shared"];
    EXPECT_EQ(s.size(), 56u);
    EXPECT_EQ(s["Acelerar_Freiar.tremdePouso"], true);
    EXPECT_EQ(s["Colidiu.colidiu"], false);
    EXPECT_EQ(s["pontuacao.combustivel"], 0);
    EXPECT_TRUE(s["MenuPrincipal.cenaEscolhida"].is_null());
    EXPECT_TRUE(s["Aviao2.Aviao"].is_null());
    EXPECT_TRUE(s["ColocarAvião.AviaoAtual"].is_null());
    EXPECT_TRUE(s["raycast.hit"].is_null());
    EXPECT_TRUE(s["AdMob.interstitial"].is_null());
    EXPECT_EQ(s["SelecionarAvião1.aviaoID"], 0);
    EXPECT_EQ(s["TutorialTrigger.etapa"], nlohmann::json::parse("[false,false,false,false,false,false]"));
}

// args needs at least two entries, since its second one labels the failures.
struct Length {
    std::vector<std::string> args;
    long long frames, steps;
    double time;
};

TEST(Dump, RunLastsItsLimitInFramesOfTheDisplayRate) {
    // Frames follow the display rate and steps a fixed 0.02 s. Two seconds give 120 frames and 2 /
    // 0.02 = 100 steps; 7 frames last 0.1167 s, which holds 5 whole steps. At 30 frames a second a
    // frame holds 1.67 steps, so some frames run one and others two.
    const Length cases[] = {
        {{"--seconds", "2"}, 120, 100, 2.0},
        {{"--frames", "7"}, 7, 5, 7.0 / 60},
        {{"--seconds", "1", "--frame-rate", "50"}, 50, 50, 1.0},
        {{"--seconds", "1", "--frame-rate", "30"}, 30, 50, 1.0},   // two steps in some frames
        {{"--frames", "0"}, 0, 0, 0.0},
    };
    for (const Length& c : cases) {
        std::vector<std::string> args{"--scene-file", kScenes + "bare.json", "--dump", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = runSim(args);
        ASSERT_TRUE(r.dumpParsed) << r.err;
        EXPECT_EQ(r.dump["frames"], c.frames) << c.args[1];
        EXPECT_EQ(r.dump["steps"], c.steps) << c.args[1];
        EXPECT_NEAR(r.dump["time"].get<double>(), c.time, 1e-5) << c.args[1];
    }
}

// flags is a complete timeline and may be empty, in which case the run shows the program's
// starting values.
struct OutcomeCase {
    const char* flags;   // timeline lines at time 0
    const char* outcome;
};

// The scorekeeper's precedence: crash, then not landed, then success; an empty tank
// shows only once the flight has started and no other outcome holds.
TEST(Dump, OutcomeFollowsTheScorekeepersPrecedence) {
    // The tank starts at 0, so starting the flight is enough for out_of_fuel, and 0.5 in the tank
    // takes that away. The success case also has an empty tank and a started flight, which shows
    // that success wins. In the last case the semCombustivel flag alone reports nothing, because
    // the flight has not started.
    const OutcomeCase cases[] = {
        {"", "none"},
        {"0 set Colidiu.colidiu true\n0 set Colidiu.naoPousou true\n0 set Colidiu.vitoria true\n", "crash"},
        {"0 set Colidiu.naoPousou true\n0 set Colidiu.vitoria true\n", "not_landed"},
        {"0 set Colidiu.vitoria true\n0 set Aviao2.jogoIniciado true\n", "success"},
        {"0 set Aviao2.jogoIniciado true\n", "out_of_fuel"},
        {"0 set Aviao2.jogoIniciado true\n0 set pontuacao.combustivel 0.5\n", "none"},
        {"0 set pontuacao.combustivel 0\n", "none"},   // not started: no notice
        {"0 set Colidiu.pousou true\n0 set Colidiu.semCombustivel true\n", "none"},
    };
    for (const OutcomeCase& c : cases) {
        Result r = runScene("bare.json", 2, c.flags);
        ASSERT_TRUE(r.dumpParsed) << r.err;
        EXPECT_EQ(r.dump["outcome"], c.outcome) << c.flags;
    }
}

TEST(Dump, UntilOutcomeStopsAtTheFirstFrameThatShowsOne) {
    // Frame 31 is the first to start at or after 0.5 s.
    Result r = runSim({"--scene-file", kScenes + "bare.json", "--seconds", "5", "--until-outcome", "--dump", "-"},
                      "0.5 set Colidiu.naoPousou true\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    // Frame 31 starts at 30 / 60 = 0.5 s. The line is applied and its outcome noticed in that same
    // frame, so the count is 31 and not 32; the 5 s limit would have given 300.
    EXPECT_EQ(r.dump["frames"], 31);
    EXPECT_EQ(r.dump["outcome"], "not_landed");
    // Without an outcome it runs to the limit.
    r = runSim({"--scene-file", kScenes + "bare.json", "--seconds", "1", "--until-outcome", "--dump", "-"});
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["frames"], 60);
}

TEST(Dump, WatchedObjectsByNameOrPathActiveOrNot) {
    Result r = runScene("controls.json", 1, "",
                        {"--watch", "Caixa", "--watch", "Chao/Caixa", "--watch", "Escondido", "--watch", "Nada",
                         "--watch", "Chao"});
    ASSERT_TRUE(r.dumpParsed) << r.err;
    const auto& o = r.dump["objects"];
    // An object that is not found still takes an entry, with null as its value, so five names give
    // five entries. A name and a path that lead to the same object are kept under separate keys
    // with equal contents.
    ASSERT_EQ(o.size(), 5u);
    const auto& caixa = o["Caixa"];
    EXPECT_EQ(caixa["active"], true);
    // Positions are in world space, so the parent's offset is already included.
    EXPECT_NEAR(caixa["position"][0].get<double>(), 1, 1e-5);   // parent at y -1
    EXPECT_NEAR(caixa["position"][1].get<double>(), 1, 1e-5);
    EXPECT_NEAR(caixa["position"][2].get<double>(), 3, 1e-5);
    EXPECT_NEAR(caixa["euler"][1].get<double>(), 90, 1e-3);
    EXPECT_EQ(caixa["scale"], nlohmann::json::parse("[2, 2, 2]"));
    EXPECT_FALSE(caixa.contains("colour"));
    EXPECT_EQ(o["Chao/Caixa"], caixa);
    EXPECT_EQ(o["Escondido"]["active"], false);
    EXPECT_TRUE(o["Nada"].is_null());
    EXPECT_EQ(o["Chao"]["colour"], nlohmann::json::parse("[1, 1, 1, 1]"));
}

// Floats are written as the shortest text of the float (0.1f reads back as 0.1, not
// 0.100000001490116), and a text with control or stray bytes still makes a document that
// parses: controls escaped, a byte that is not UTF-8 as U+FFFD.
TEST(Dump, NumbersAndTextsReadBackAsTheGameHoldsThem) {
    // The doubled backslashes reach the timeline as \t and \n and are decoded there, while \x01
    // and \xff are raw bytes put in by C++. The literal is split before c because c is a hex digit
    // and would otherwise be read as part of \xff.
    Result r = runScene("bare.json", 1,
                        "0 set pontuacao.combustivel 0.1\n"
                        "0 store set SFXvolume float 0.3\n"
                        "0 set Idioma.vocePerdeu \"a\\tb\x01\xff" "c\xc3\xa3\"\n"
                        "0 store set Nome text \"x\\ny\"\n");
    ASSERT_TRUE(r.dumpParsed) << r.out.substr(0, 200) << r.err;
    // Exact comparison is intended: a float widened to double would read back as about
    // 0.1000000015 and fail, while the shortest text parses to the double 0.1.
    EXPECT_EQ(r.dump["shared"]["pontuacao.combustivel"].get<double>(), 0.1);
    EXPECT_EQ(r.dump["store"]["SFXvolume"].get<double>(), 0.3);
    // The stray byte becomes the three bytes of U+FFFD, while the valid two-byte character after
    // it is kept.
    EXPECT_EQ(r.dump["shared"]["Idioma.vocePerdeu"], "a\tb\x01\xef\xbf\xbd" "c\xc3\xa3");
    EXPECT_EQ(r.dump["store"]["Nome"], "x\ny");
}

TEST(Dump, WithoutDumpASummaryLine) {
    Result r = runSim({"--scene-file", kScenes + "bare.json", "--frames", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Six frames at 60 a second last 0.10 s, which holds five steps of 0.02 s. The scene is named
    // without its folder or extension.
    EXPECT_EQ(r.out, "bare: 6 frames, 5 steps, 0.10 s, outcome none\n");
}

TEST(Dump, ToAFile) {
    TempDir dir;
    Result r = runSim({"--scene-file", kScenes + "bare.json", "--frames", "2", "--dump", dir.file("d.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With a file name the document goes to that file and standard output stays empty; the other
    // tests pass "-" to get it on standard output.
    EXPECT_TRUE(r.out.empty());
    // With exceptions turned off, a document that does not parse comes back as a discarded value,
    // which the next line turns into an ordinary test failure.
    auto j = nlohmann::json::parse(readAll(dir.file("d.json")), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["frames"], 2);
}

}  // namespace

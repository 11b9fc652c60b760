// The input timeline through the real runner: when lines apply, what keys and touches
// look like to the game's scripts, operations, shared values, the store, and the faults
// that stop a run before anything happens.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_sim.h"

namespace {

using namespace simtest;

// The developer shortcuts in controls.json react, every physics step, to key 9 pressed
// (+1000 coins), key 0 held (wipes the store) and exactly 4 touches (+1000 coins).
int coins(const Result& r) { return r.dump["shared"]["pontuacao.moedasTotal"].get<int>(); }

TEST(Timeline, PressedHoldsForEveryStepOfTheFrameTheKeyWentDown) {
    // At 30 Hz the second frame runs two physics steps: the press counts twice.
    Result r = runSim({"--scene-file", kScenes + "controls.json", "--frames", "10", "--frame-rate", "30",
                       "--dump", "-"},
                      "0.0334 key down 9\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(coins(r), 2000);
    EXPECT_EQ(r.dump["store"]["Moedas"], 2000);
}

TEST(Timeline, KeyPressedOnceHowLongSoeverItIsHeld) {
    // Held from 0.5 s to the end: pressed only in the frame it went down in, which at
    // 60 Hz runs no physics step (frame 31) ...
    Result r = runScene("controls.json", 60, "0.5 key down 9\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(stepsInFrame60Hz(frameAt60Hz(0.5)), 0);
    EXPECT_EQ(coins(r), 0);
    // ... or one (frame 33).
    r = runScene("controls.json", 60, "0.52 key down 9\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(coins(r), 1000 * stepsInFrame60Hz(frameAt60Hz(0.52)));
    EXPECT_EQ(coins(r), 1000);
    // Going down again after an up is a new press.
    r = runScene("controls.json", 60, "0.52 key down 9\n0.6 key up 9\n0.72 key down 9\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(coins(r), 2000);
}

TEST(Timeline, HeldIsWhileDown) {
    const char* store = "0 store set Moedas int 5\n0 store set Idioma int 2\n";
    // Held through a frame: the store is wiped.
    Result r = runScene("controls.json", 40, std::string(store) + "0.5 key down 0\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_TRUE(r.dump["store"].empty());
    // Down and up before the same frame: pressed, but never held in a step.
    r = runScene("controls.json", 40, std::string(store) + "0.5 key down 0\n0.5 key up 0\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["store"]["Moedas"], 5);
    // Released before the run goes on: wiped once, then written again and kept.
    r = runScene("controls.json", 60, std::string(store) + "0.5 key down 0\n0.6 key up 0\n0.7 store set Moedas int 9\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["store"], nlohmann::json::parse(R"({"Moedas": 9})"));
}

TEST(Timeline, KeysSetBeforeTheSceneAreSeenByItsFirstSteps) {
    // Time-0 lines apply before the scene is created, so the key is pressed in the first
    // frame only: at 60 Hz that frame runs no physics step, at 50 Hz one.
    Result r = runScene("controls.json", 10, "0 key down 9\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(coins(r), 0);
    r = runSim({"--scene-file", kScenes + "controls.json", "--frames", "3", "--frame-rate", "50", "--dump", "-"},
               "0 key down 9\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(coins(r), 1000);
}

TEST(Timeline, TouchesCountEveryFingerUntilTheFrameItLifts) {
    // Four fingers for frames 31..36; a lifted finger still counts in the frame it ends,
    // so frame 37 sees four too.
    Result r = runScene("controls.json", 60, "0.5 touches 4\n0.6 touches 0\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(coins(r), 1000 * (stepsAfter60Hz(37) - stepsAfter60Hz(30)));
    // The first finger counts among them; three more make four.
    r = runScene("controls.json", 60, "0.5 touch begin 640 360\n0.5 touches 4\n0.6 touch end\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(coins(r), 1000 * (stepsAfter60Hz(37) - stepsAfter60Hz(30)));
    // Five fingers wipe the store.
    r = runScene("controls.json", 60, "0 store set Moedas int 5\n0.5 touches 5\n0.6 touches 0\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_TRUE(r.dump["store"].empty());
}

TEST(Timeline, CallRunsAnOperationOfTheFirstActiveComponent) {
    Result r = runScene("controls.json", 30,
                        "0.1 call Acelerar_Freiar.PilotoAutomatico true\n"
                        "0.2 call Acelerar_Freiar.BotaoReversor true\n"
                        "0.3 call Acelerar_Freiar.TremDePouso true\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    const auto& s = r.dump["shared"];
    EXPECT_EQ(s["Acelerar_Freiar.reversor"], true);
    EXPECT_EQ(s["Acelerar_Freiar.pilotoAutomatico"], false);   // the reverse button disengaged it
    EXPECT_EQ(s["Acelerar_Freiar.tremdePouso"], false);
}

TEST(Timeline, SetWritesSharedValuesAsAScriptWould) {
    Result r = runScene("bare.json", 2,
                        "0 set pontuacao.moedas 12\n"
                        "0 set pontuacao.combustivel 55.5\n"
                        "0 set MenuPrincipal.cenaEscolhida \"Level_02\"\n"
                        "0 set Idioma.vocePerdeu \"Você perdeu!!! # não é comentário\"\n"
                        "0 set Acelerar_Freiar.tremdePouso false\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    const auto& s = r.dump["shared"];
    EXPECT_EQ(s["pontuacao.moedas"], 12);
    EXPECT_EQ(s["pontuacao.combustivel"], 55.5);
    EXPECT_EQ(s["MenuPrincipal.cenaEscolhida"], "Level_02");
    EXPECT_EQ(s["Idioma.vocePerdeu"], "Você perdeu!!! # não é comentário");
    EXPECT_EQ(s["Acelerar_Freiar.tremdePouso"], false);
}

TEST(Timeline, StoreSetWritesEachType) {
    Result r = runScene("bare.json", 2,
                        "0 store set Moedas int 250\n"
                        "0 store set SFXvolume float 0.5\n"
                        "0.01 store set CenaEscolhida text \"Level_03\"\n"
                        "0 store set Idioma text dois\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["store"], nlohmann::json::parse(
                                   R"({"CenaEscolhida": "Level_03", "Idioma": "dois", "Moedas": 250, "SFXvolume": 0.5})"));
}

TEST(Timeline, AdVerbsWithNothingOnScreenAreLogged) {
    Result r = runScene("bare.json", 3, "0.01 ad watch\n0.02 ad close\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["log"], nlohmann::json::parse(R"(["flight-sim: no advertisement on screen to watch",
                                                       "flight-sim: no advertisement on screen to close"])"));
}

TEST(Timeline, ReadFromStandardInput) {
    Result r = runSim({"--scene-file", kScenes + "bare.json", "--frames", "2", "--dump", "-"},
                      "0 set pontuacao.moedas 3\n", true);
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["shared"]["pontuacao.moedas"], 3);
    r = runSim({"--scene-file", kScenes + "bare.json", "--frames", "2"}, "1 fly\n", true);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("<stdin>:1: unknown verb 'fly'"), std::string::npos) << r.err;
}

struct Fault {
    const char* line;     // the third line of the timeline
    const char* message;  // part of the error
};

// Everything checkable stops the run before it starts, naming the line.
TEST(Timeline, FaultsStopTheRunBeforeAnythingHappens) {
    const Fault faults[] = {
        {"1 jump", "unknown verb 'jump'"},
        {"1 key down X", "unknown key 'X'"},
        {"1 key press W", "expected 'key down' or 'key up'"},
        {"1 pad down Z", "unknown gamepad button 'Z'"},
        {"1 pad down", "expected: TIME pad down|up BUTTON"},
        {"1 pad press A", "expected 'pad down' or 'pad up'"},
        {"1 focus gained", "expected: TIME focus lost"},
        {"1 touches many", "touches: expected a count"},
        {"1 touch begin 10", "touch begin|move X Y"},
        {"1 call Nada.Coisa", "unknown class 'Nada'"},
        {"1 call Acelerar_Freiar.Voar", "has no operation 'Voar'"},
        {"1 call Acelerar_Freiar.BotaoAcelerar", "expects true or false"},
        {"1 call Acelerar_Freiar.BotaoAcelerar 3", "expects true or false, got '3'"},
        {"1 set Colidiu.caiu true", "unknown shared value 'Colidiu.caiu'"},
        {"1 set Colidiu.colidiu 1", "expects true or false"},
        {"1 set pontuacao.moedas 1.5", "expects an integer"},
        {"1 set MenuPrincipal.cenaEscolhida Level_01", "expects a quoted text"},
        {"1 set Aviao2.Aviao true", "cannot be set"},
        {"1 store set Moedas bool 1", "type must be int, float or text"},
        {"1 store set Moedas int 3000000000", "expects a 32-bit integer"},
        {"1 ad skip", "expected 'ad watch' or 'ad close'"},
        {"1 quit now", "expected: TIME quit"},
        {"soon quit", "expected a time in seconds"},
        {"-1 quit", "expected a time in seconds"},
        {"1 set Idioma.vocePerdeu \"open", "unterminated quoted text"},
    };
    TempDir dir;
    std::string store = dir.file("store.db");
    for (const Fault& f : faults) {
        std::string timeline = std::string("# comment\n0 store set Escrito int 1\n") + f.line + "\n0 quit\n";
        Result r = runSim({"--scene-file", kScenes + "controls.json", "--frames", "5", "--store", store, "--dump", "-"},
                          timeline);
        EXPECT_EQ(r.exitCode, 2) << f.line;
        EXPECT_NE(r.err.find("input.txt:3: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(f.message), std::string::npos) << f.line << " -> " << r.err;
        EXPECT_TRUE(r.out.empty()) << f.line;
    }
    // Neither the time-0 store line nor the quit that would have flushed it ran.
    Result after = runSim({"--scene-file", kScenes + "bare.json", "--frames", "1", "--store", store, "--dump", "-"});
    ASSERT_TRUE(after.dumpParsed) << after.err;
    EXPECT_TRUE(after.dump["store"].empty());
}

// An object that a line names is looked up when the line is due.
TEST(Timeline, MissingObjectOrComponentIsAFaultWhenDue) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"0.5 press Nada", "input.txt:1: no active object 'Nada'"},
        {"0.5 click Escondido", "input.txt:1: no active object 'Escondido'"},
        {"0.5 slide Nada 0.3", "input.txt:1: no active object 'Nada'"},
    };
    for (const auto& c : cases) {
        Result r = runScene("controls.json", 60, std::string(c.line) + "\n");
        EXPECT_EQ(r.exitCode, 2) << c.line;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    Result r = runScene("bare.json", 60, "0.5 call Acelerar_Freiar.BotaoAcelerar true\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("input.txt:1: call: no active Acelerar_Freiar component"), std::string::npos) << r.err;
}

struct Shown {
    std::string line;      // the timeline's only line
    std::string message;   // the error line after "SOURCE:LINE: "
};

// A fault quotes the word it is about, but a word is shown short and harmless: at most
// a prefix of it, control bytes, stray bytes and invisible marks escaped, so neither a
// huge line nor terminal escapes reach the console.
TEST(Timeline, FaultsQuoteAShortEscapedWord) {
    const std::string x40(40, 'x');
    std::string a40;
    for (int i = 0; i < 40; ++i) a40 += "\xc3\xa3";
    std::string a32;
    for (int i = 0; i < 32; ++i) a32 += "\xc3\xa3";
    const Shown cases[] = {
        {"1 " + x40 + "\n", "input.txt:1: unknown verb '" + std::string(32, 'x') + "...'"},
        {"1 " + std::string(100000, 'y') + "\n", "input.txt:1: unknown verb '" + std::string(32, 'y') + "...'"},
        {"1 " + a40 + "\n", "input.txt:1: unknown verb '" + a32 + "...'"},   // whole characters
        {"1 ju\x01mp\n", "input.txt:1: unknown verb 'ju\\x01mp'"},
        {"1 key down \x1b[2JW\n", "input.txt:1: unknown key '\\x1b[2JW' (keys: W S Q G C P F M Tab LeftShift Escape 0-9)"},
        {"1 jump\x7f\n", "input.txt:1: unknown verb 'jump\\x7f'"},
        {"1 pul\xffo\n", "input.txt:1: unknown verb 'pul\\xffo'"},
        {"\xef\xbb\xbf" "0 quit\n", "input.txt:1: expected a time in seconds first, got '\\ufeff0'"},
        {"1 voar\xe2\x80\xae" "dia\n", "input.txt:1: unknown verb 'voar\\u202edia'"},
        {"1 call \"Nada\x0bX.Coisa\"\n", "input.txt:1: call: unknown class 'Nada\\x0bX'"},
        {"1 touches " + std::string(60, '9') + "\n",
         "input.txt:1: touches: expected a count from 0 to 10, got '" + std::string(32, '9') + "...'"},
    };
    for (const Shown& c : cases) {
        Result r = runSim({"--scene-file", kScenes + "bare.json", "--frames", "2"}, c.line);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        const std::string tail = "/" + c.message + "\n";
        ASSERT_LT(r.err.size(), 400u) << c.message;
        EXPECT_EQ(r.err.rfind("flight-sim: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.size() >= tail.size() && r.err.compare(r.err.size() - tail.size(), tail.size(), tail) == 0)
            << r.err << "\nexpected to end with: " << tail;
    }
}

}  // namespace

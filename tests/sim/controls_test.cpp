// On-screen controls driven by the timeline: press, release, click and slide act as a
// finger on the control would, and a real finger (touch begin) hits the same control.
#include <gtest/gtest.h>

#include "run_sim.h"

namespace {

using namespace simtest;

// The reference points into the given Result, so it ends when that Result is assigned again; the
// tests call this anew after each run. Check dumpParsed first, because the key has to exist.
const nlohmann::ordered_json& shared(const Result& r) { return r.dump["shared"]; }

// At 60 frames a second, 12 frames last 0.2 s, so the first run ends with the button still held.
// The second needs 20 frames, about 0.33 s, to get past the release at 0.2.
TEST(Controls, PressHoldsTheButtonUntilRelease) {
    Result r = runScene("hud.json", 12, "0.1 press Acelerar\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(shared(r)["Acelerar_Freiar.acelerar"], true);
    r = runScene("hud.json", 20, "0.1 press Acelerar\n0.2 release Acelerar\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(shared(r)["Acelerar_Freiar.acelerar"], false);
}

// The touch at 1140, 140 is the centre of the throttle's square. The last run touches at x 600,
// left of its edge at 1040, and shows that a touch elsewhere does not accelerate.
TEST(Controls, AFingerOnTheControlDoesTheSame) {
    // The throttle sits in the bottom-right corner: 1040..1240 by 40..240 pixels.
    Result r = runScene("hud.json", 12, "0.1 touch begin 1140 140\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(shared(r)["Acelerar_Freiar.acelerar"], true);
    r = runScene("hud.json", 20, "0.1 touch begin 1140 140\n0.2 touch end\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(shared(r)["Acelerar_Freiar.acelerar"], false);
    r = runScene("hud.json", 12, "0.1 touch begin 600 400\n");   // empty screen
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(shared(r)["Acelerar_Freiar.acelerar"], false);
}

// The gear starts down. One click gives false and a second gives true again, which tells a toggle
// from a button that merely sets the value.
TEST(Controls, ClickPressesAndReleasesAtOnce) {
    Result r = runScene("hud.json", 10, "0.05 click Gear\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(shared(r)["Acelerar_Freiar.tremdePouso"], false);   // toggled from down
    r = runScene("hud.json", 10, "0.05 click Gear\n0.1 click Gear\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(shared(r)["Acelerar_Freiar.tremdePouso"], true);
}

// The number after input.txt is the line within the timeline. Each refused line adds one log
// entry, in timeline order, and the size is asserted first because the entries are then read by
// index.
TEST(Controls, AControlAFingerCannotUseIsALogLineNotAFault) {
    Result r = runScene("hud.json", 10, "0.05 press Bloqueado\n0.06 click Titulo\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed);
    EXPECT_EQ(shared(r)["Acelerar_Freiar.reversor"], false);
    const auto& log = r.dump["log"];
    ASSERT_EQ(log.size(), 2u) << log;
    EXPECT_NE(log[0].get<std::string>().find("input.txt:1: press Bloqueado: no usable control there"), std::string::npos);
    EXPECT_NE(log[1].get<std::string>().find("input.txt:2: click Titulo: no usable control there"), std::string::npos);
}

// The slide is given in the slider's own units, 1.5 out of a maximum of 2, not as a fraction. A
// widget's entry holds just the keys that apply to it, so the title has no colour and the button
// no value.
TEST(Controls, SlideSetsTheSliderAndTheDumpShowsWidgets) {
    Result r = runScene("hud.json", 10, "0.05 slide Volume 1.5\n", {"--watch", "Volume", "--watch", "Titulo",
                                                                    "--watch", "Acelerar"});
    ASSERT_TRUE(r.dumpParsed) << r.err;
    const auto& o = r.dump["objects"];
    EXPECT_EQ(o["Volume"]["value"], 1.5);
    EXPECT_EQ(o["Volume"]["maximum"], 2);
    EXPECT_EQ(o["Titulo"]["text"], "Olá, piloto");
    EXPECT_FALSE(o["Titulo"].contains("colour"));
    EXPECT_EQ(o["Acelerar"]["colour"], nlohmann::json::parse("[0.2, 0.5, 1, 1]"));
    EXPECT_FALSE(o["Acelerar"].contains("value"));
}

}  // namespace

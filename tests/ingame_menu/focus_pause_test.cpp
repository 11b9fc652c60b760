// The game losing the focus (its window unfocused, as an app sent to the background):
// during a flight the in-game menu pauses it as its settings button does, and nothing
// resumes it but the player. Real Level_01 and the real main menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input.h"
#include "flight/flight_world.h"
#include "menus/MenuNoJogo.h"
#include "sim/run_sim.h"
#include "state/shared_state.h"
#include "support/temp_files.h"

namespace {

// Counts the panel as shown when the path lookup finds it at all. The cases below that expect no
// pause therefore rely on the lookup returning null while the panel is hidden.
bool settingsShown(eng::World& w) { return w.find("HUD/Ajustes") != nullptr; }

// Each case brings a fresh Level_01 into one state, drops the focus, and checks pause flag, time
// scale and settings panel together, once right after the loss and again three seconds later. A
// flight that has ended, whether by crash, success or missed landing, must stay unpaused with time
// running at 1. The already paused case shows that losing the focus sets the pause and does not
// toggle it as the settings button would.
TEST(FocusLost, PausesAFlightUnderWayAndOnlyThePlayerResumesIt) {
    struct Case {
        const char* what;
        // Runs half a second into the level and one frame before the focus goes.
        std::function<void(FlightWorld&)> before;
        bool paused;   // after the focus is lost
    } cases[] = {
        {"waiting on the runway", [](FlightWorld&) {}, true},
        {"flying on the autopilot",
         [](FlightWorld& f) {
             f.call("Acelerar_Freiar", "PilotoAutomatico", true);
             f.seconds(8);
         },
         true},
        {"already paused", [](FlightWorld& f) { f.call("MenuNoJogo", "Conficuração", true); }, true},
        {"after a crash", [](FlightWorld&) { Colidiu::colidiu = true; }, false},
        {"after a success", [](FlightWorld&) { Colidiu::vitoria = true; }, false},
        {"after a missed landing", [](FlightWorld&) { Colidiu::naoPousou = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlightWorld f;
        ASSERT_TRUE(f.loadLevel("Level_01"));
        f.seconds(0.5f);
        c.before(f);
        // Lets the game run a frame on the state just set, so that the focus loss meets it already
        // in place.
        f.frame();
        f.world.input().loseFocus();
        f.frame();
        EXPECT_EQ(MenuNoJogo_static::pausar, c.paused);
        EXPECT_EQ(f.world.timeScale(), c.paused ? 0.f : 1.f);
        EXPECT_EQ(settingsShown(f.world), c.paused);
        // Focus back, seconds later: still as it was.
        const eng::Vec3 at = f.position();
        f.seconds(3);
        EXPECT_EQ(MenuNoJogo_static::pausar, c.paused);
        EXPECT_EQ(settingsShown(f.world), c.paused);
        // Exact equality is meant: with the time scale at 0 the plane must not move at all.
        if (c.paused) {
            EXPECT_EQ(f.position().z, at.z) << "game time stands still";
        }
    }
}

TEST(FocusLost, ThePlayerResumesWithTheSettingsButtonAsAfterAnyPause) {
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel("Level_01"));
    f.seconds(0.5f);
    f.world.input().loseFocus();
    f.frame();
    ASSERT_TRUE(MenuNoJogo_static::pausar);
    // The button has to be found and clickable while the game is paused, or the player would have
    // no way back by touch.
    ASSERT_TRUE(f.world.ui().click(*f.world.find("BotaoAjustes")));
    f.frame();
    EXPECT_FALSE(MenuNoJogo_static::pausar);
    EXPECT_EQ(f.world.timeScale(), 1.f);
    EXPECT_FALSE(settingsShown(f.world));
}

TEST(FocusLost, TheMainMenuCarriesOnAsItWas) {
    fg::TempDir dir("fg-focus");
    MenuOnFile menu(dir.file("progress.db"));
    ASSERT_TRUE(menu.world.loadSceneNow("Menu"));
    menu.frame();
    menu.world.input().loseFocus();
    // Thirty frames rather than one, so that a pause arriving late would show too.
    for (int i = 0; i < 30; ++i) menu.frame();
    EXPECT_FALSE(MenuNoJogo_static::pausar);
    EXPECT_EQ(menu.world.timeScale(), 1.f);
    EXPECT_EQ(menu.world.scenes().activeName(), "Menu");
}

// The same through the headless runner's timeline, which plays a focus loss and a gamepad
// as the window feeds them.
TEST(FocusLost, TheRunnerPausesTheFlightAndAPadFliesItOnResume) {
    // The runs below share this one store file, so each starts from what the run before it saved.
    fg::TempDir dir("fg-focus-sim");
    const auto run = [&](const std::string& timeline) {
        return simtest::runSim({"--scene", "Level_01", "--store", dir.file("progress.db"), "--seconds", "6",
                                "--watch", "Avião", "--dump", "-"},
                               timeline);
    };
    auto r = run("0.5 pad down RightTrigger\n3 focus lost\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    EXPECT_EQ(r.dump["shared"]["MenuNoJogo.pausar"], true);
    // Six seconds are run and the focus goes at 3, so the last three add nothing to game time.
    EXPECT_NEAR(r.dump["time"].get<double>(), 3.0, 0.05) << "game time stopped when the focus went";
    // Timeline times keep counting through the pause: Start at 4 still acts although game time
    // stands at 3. No line releases the trigger, so only the focus loss can have let it go.
    const std::string resumed = "0.5 pad down RightTrigger\n3 focus lost\n4 pad down Start\n4.1 pad up Start\n";
    r = run(resumed);
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["shared"]["MenuNoJogo.pausar"], false) << "Start resumed";
    EXPECT_EQ(r.dump["shared"]["Aviao2.Acelerar"], false) << "the trigger was let go with the focus";
    // The new pull comes after the resume at 4 and needs no release before it, since the pad's
    // held state was already dropped.
    r = run(resumed + "4.3 pad down RightTrigger\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["shared"]["Aviao2.Acelerar"], true) << "pulled again, the trigger is the throttle";
}

}  // namespace

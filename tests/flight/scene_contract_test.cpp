// A scene that breaks the aircraft's contract is reported, not crashed on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flight_sim_run.h"
#include "flight_world.h"

TEST(SceneContract, AMissingAltitudeMarkerIsALogLineAndTheAircraftStays) {
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("sem_limitador"));
    f.world.input().keyDown(eng::Key::W);
    for (int i = 0; i < 120; ++i) f.world.frame(1.0 / 60);
    bool reported = false;
    for (const auto& e : eng::debugLog().entries())
        reported |= e.text.find("the flight needs an object named \"limitadorAltitude\"") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_FALSE(Aviao2::jogoIniciado) << "the flight step never ran";
}

// Whatever the pilot does there, the refused flight stays one log line and a clean run: the
// crash key still swaps in the wreck, whose parts have no flying aircraft to copy.
TEST(SceneContract, ARefusedFlightSurvivesEveryKeyThroughTheRunner) {
    struct Case {
        const char* name;
        const char* timeline;
    };
    const Case cases[] = {
        {"crash key", "0 key down C\n"},
        {"throttle", "0 key down W\n"},
        {"crash key and throttle", "0 key down C\n0 key down W\n"},
        {"crash key after a while", "0 key down W\n1 key down C\n"},
    };
    for (const Case& c : cases) {
        FlightSimRun run = runFlightSim(
            "--scene-file " + testScene("sem_limitador") + " --seconds 3 --watch AviãoCrashed", c.timeline);
        ASSERT_EQ(run.exitCode, 0) << c.name;
        auto dump = nlohmann::json::parse(run.dump);
        int refusals = 0;
        for (const auto& line : dump["log"])
            refusals += line.get<std::string>().find("the aircraft will not fly") != std::string::npos;
        EXPECT_EQ(refusals, 1) << c.name;
        EXPECT_FALSE(dump["shared"]["Aviao2.jogoIniciado"].get<bool>()) << c.name;
    }
}

// The airframe's scripts on objects that lack what the aircraft template gives them: they
// do nothing rather than crash, also once the crash flag rises.
TEST(SceneContract, AirframeScriptsWithoutTheirObjectsDoNothing) {
    FlightWorld f;
    eng::Object& ground = f.addBox("Pista", {0, -0.5f, 0}, {20, 1, 20});
    ground.setTag("aeroporto");
    for (const char* cls : {"Crash", "Inercia", "HeliceQuebrada", "WheelController", "raycast"}) {
        eng::Object& o = f.world.createObject(std::string("Sem") + cls);
        o.transform().setPosition({0, 5, 0});
        o.addComponent(*eng::findClass(cls));
    }
    f.frames(3);
    Colidiu::colidiu = true;
    f.frames(3);
    EXPECT_TRUE(Colidiu::colidiu);
}

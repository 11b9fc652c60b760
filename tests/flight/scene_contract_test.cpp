// A scene that breaks the aircraft's contract is reported, not crashed on.
#include <gtest/gtest.h>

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

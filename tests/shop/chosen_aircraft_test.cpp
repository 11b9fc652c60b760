// The aircraft chosen in the main menu's shop is the one that flies: the real Menu, its fly
// button, the loading screen and Level_01, with the store in a real file.
#include <gtest/gtest.h>

#include <string>

#include "sim/run_sim.h"

namespace {

TEST(ChosenAircraft, TheFalconChosenInTheMenuFliesLevel01AndStartsOnItsWheels) {
    simtest::TempDir dir;
    // Falcão (index 3) owned and chosen, Level_01 open, then flown from the scenario panel.
    const std::string timeline =
        "0 store set getAviao3 int 1\n"
        "0 store set Level_01 int 1\n"
        "0 set SelecionarAvião1.aviaoID 3\n"
        "0.5 click BotaoCenario\n"
        "1 click BotaoLevel_01\n"
        "1.5 click VoarCenario\n";
    const auto r = simtest::runSim({"--scene", "Menu", "--store", dir.file("progress.db"), "--seconds", "12",
                                    "--watch", "Avião", "--watch", "AviãoInteiro/NumeroLeme", "--dump", "-"},
                                   timeline);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.out;
    ASSERT_EQ(r.dump["scene"], "Level_01") << r.err;
    const auto& marker = r.dump["objects"]["AviãoInteiro/NumeroLeme"];
    EXPECT_TRUE(marker.is_object() && marker["active"] == true) << "the falcon's own rudder number is on the runway";
    const auto& aircraft = r.dump["objects"]["Avião"];
    ASSERT_TRUE(aircraft.is_object());
    EXPECT_NEAR(aircraft["position"][1].get<double>(), 0.0, 0.1) << "resting on its wheels on the runway";
    EXPECT_EQ(r.err.find("Colidiu com a roda"), std::string::npos) << "placed on the runway, not sunk into it";
    EXPECT_EQ(r.dump["shared"]["Colidiu.colidiu"], false);
}

}  // namespace

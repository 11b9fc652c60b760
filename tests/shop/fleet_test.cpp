// Every aircraft of the fleet flies the real Level_01 from its runway to the finish on the
// autopilot, placed by the level's own placer from the shop's selection, so the fleet keeps
// up with every change to the level and flies it with the level's limited tank.
#include <gtest/gtest.h>

#include <string>

#include "sim/run_sim.h"

namespace {

// Each aircraft by shop index, and a part that only it has.
struct Model {
    const char* name;
    const char* marker;
};
const Model kFleet[] = {{"aviao", "FaixaAzulDireita"}, {"aviao_pardal", "AsaSuperior"},
                        {"aviao_gaivota", "FaixaAsa"},  {"aviao_falcao", "NumeroLeme"},
                        {"aviao_condor", "MotorDireito"}, {"aviao_relampago", "Chama"}};

simtest::Result flyOnAutopilot(int index, const char* marker) {
    return simtest::runSim({"--scene", "Level_01", "--until-outcome", "--seconds", "300", "--watch",
                            std::string("AviãoInteiro/") + marker, "--dump", "-"},
                           "0 set SelecionarAvião1.aviaoID " + std::to_string(index) +
                               "\n0.5 call Acelerar_Freiar.PilotoAutomatico true\n");
}

void expectSuccess(const simtest::Result& r, const char* marker) {
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.err;
    const auto& part = r.dump["objects"][std::string("AviãoInteiro/") + marker];
    EXPECT_TRUE(part.is_object() && part["active"] == true) << "the aircraft flown is this one";
    EXPECT_EQ(r.dump["outcome"], "success");
    EXPECT_EQ(r.dump["shared"]["Colidiu.semCombustivel"], false) << "a limited tank lasts the course";
    EXPECT_GT(r.dump["time"].get<double>(), 60.0) << "a real flight, not a start inside the finish";
}

TEST(Fleet, EveryAircraftFliesLevel01ToSuccessOnTheAutopilot) {
    int index = 0;
    for (const Model& m : kFleet) {
        SCOPED_TRACE(m.name);
        expectSuccess(flyOnAutopilot(index, m.marker), m.marker);
        ++index;
    }
}

}  // namespace

// Every aircraft of the fleet flies the real Level_01 from its runway to the finish on the
// autopilot. The course is the real scene file with only its aircraft changed, so the fleet
// keeps up with every change to the level: once with the template swapped where the level
// places the trainer, once through the shop's placer standing there, which puts the
// selected aircraft on the runway below it.
#include <gtest/gtest.h>

#include <string>

#include "sim/run_sim.h"

namespace {

const std::string kLevel = FG_SOURCE_DIR "/content/scenes/Level_01.json";
// Each template, and a part that only it has.
struct Model {
    const char* name;
    const char* marker;
};
const Model kFleet[] = {{"aviao", "FaixaAzulDireita"}, {"aviao_pardal", "AsaSuperior"},
                        {"aviao_gaivota", "FaixaAsa"},  {"aviao_falcao", "NumeroLeme"},
                        {"aviao_condor", "MotorDireito"}, {"aviao_relampago", "Chama"}};

// Level_01 with its aircraft replaced by `replacement`.
std::string levelWith(const std::string& level, const std::string& replacement) {
    const std::string trainer = "{\"template\": \"aviao\", \"name\": \"Avião\", \"position\": [0, 1.95, -170]}";
    const size_t at = level.find(trainer);
    EXPECT_NE(at, std::string::npos) << "Level_01 no longer places the trainer as \"Avião\" at z = -170";
    EXPECT_EQ(level.find("\"Avião\"", at + trainer.size()), std::string::npos) << "Level_01 has a second aircraft";
    std::string scene = level;
    if (at != std::string::npos) scene.replace(at, trainer.size(), replacement);
    return scene;
}

simtest::Result flyOnAutopilot(const std::string& scene, const char* marker, const std::string& start = {}) {
    simtest::TempDir dir;
    simtest::writeAll(dir.file("Level_01.json"), scene);
    return simtest::runSim({"--scene-file", dir.file("Level_01.json"), "--until-outcome", "--seconds", "300",
                            "--watch", std::string("AviãoInteiro/") + marker, "--dump", "-"},
                           start + "0.5 call Acelerar_Freiar.PilotoAutomatico true\n");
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
    const std::string level = simtest::readAll(kLevel);
    std::string prefabs;
    for (const Model& m : kFleet) prefabs += std::string(prefabs.empty() ? "" : ", ") + "{\"template\": \"" + m.name + "\"}";
    const std::string placer = levelWith(level, "{\"name\": \"Instanciar_Avião\", \"position\": [0, 20, -170], "
                                                "\"components\": [{\"class\": \"ColocarAvião1\", \"aviaoPrefab\": [" +
                                                    prefabs + "]}]}");
    int index = 0;
    for (const Model& m : kFleet) {
        SCOPED_TRACE(m.name);
        {
            SCOPED_TRACE("the template where the level places the trainer");
            expectSuccess(flyOnAutopilot(levelWith(level, "{\"template\": \"" + std::string(m.name) +
                                                              "\", \"name\": \"Avião\", \"position\": [0, 1.95, -170]}"),
                                         m.marker),
                          m.marker);
        }
        {
            SCOPED_TRACE("placed by the shop's placer");
            expectSuccess(flyOnAutopilot(placer, m.marker, "0 set SelecionarAvião1.aviaoID " + std::to_string(index) + "\n"),
                          m.marker);
        }
        ++index;
    }
}

}  // namespace

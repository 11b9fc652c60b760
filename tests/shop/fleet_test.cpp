// Every aircraft of the fleet flies the real Level_01 from its runway to the finish on the
// autopilot. The course is the real scene file with only its aircraft changed, so the fleet
// keeps up with every change to the level: once with the template swapped where the level
// places the trainer, once through the shop's placer standing there, which puts the
// selected aircraft on the runway below it.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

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

using Json = nlohmann::ordered_json;

// Level_01's aircraft object, "Avião" among the scene's top-level objects.
Json* aircraftOf(Json& level) {
    Json* found = nullptr;
    for (Json& o : level["objects"])
        if (o.value("name", "") == "Avião") {
            EXPECT_EQ(found, nullptr) << "Level_01 has a second aircraft";
            found = &o;
        }
    EXPECT_NE(found, nullptr) << "Level_01 no longer places an aircraft named \"Avião\"";
    return found;
}

// Level_01 flown with template `name` where the level places its aircraft, keeping the
// level's own settings for it (its overrides).
std::string levelFlying(const Json& level, const std::string& name) {
    Json scene = level;
    if (Json* a = aircraftOf(scene)) (*a)["template"] = name;
    return scene.dump(2);
}

// Scene references to the aircraft are cleared: a placed aircraft does not exist when the
// scene is read, so scripts find it by name.
void forgetAircraft(Json& objects) {
    for (Json& o : objects) {
        if (o.contains("components"))
            for (Json& c : o["components"])
                for (auto& [field, value] : c.items())
                    if (value == "Avião") value = nullptr;
        if (o.contains("children")) forgetAircraft(o["children"]);
    }
}

// Level_01 with its aircraft replaced by another object.
std::string levelWith(const Json& level, const Json& replacement) {
    Json scene = level;
    if (Json* a = aircraftOf(scene)) *a = replacement;
    forgetAircraft(scene["objects"]);
    return scene.dump(2);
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
    const Json level = Json::parse(simtest::readAll(kLevel), nullptr, true, /*ignore_comments=*/true);
    ASSERT_TRUE(level.is_object());
    Json placerObject = {{"name", "Instanciar_Avião"}, {"position", {0, 20, -170}}};
    Json prefabs = Json::array();
    for (const Model& m : kFleet) prefabs.push_back({{"template", m.name}});
    placerObject["components"] = Json::array({{{"class", "ColocarAvião1"}, {"aviaoPrefab", prefabs}}});
    const std::string placer = levelWith(level, placerObject);
    int index = 0;
    for (const Model& m : kFleet) {
        SCOPED_TRACE(m.name);
        {
            SCOPED_TRACE("the template where the level places the trainer");
            expectSuccess(flyOnAutopilot(levelFlying(level, m.name), m.marker), m.marker);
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

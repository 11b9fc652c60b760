// Runs the shop fixture (or a variant of it) through flight-sim with a real store file.
#pragma once

#include <string>
#include <vector>

#include "sim/run_sim.h"

namespace shoptest {

inline const std::string kShopScene = FG_SOURCE_DIR "/tests/shop/scenes/shop.json";

// The panel's widgets, watched in every run.
inline const std::vector<std::string> kPanel = {"Painel/Nome",    "Painel/Preco", "Painel/Comprar",
                                                "Painel/Voar",    "Painel/Anterior", "Painel/Proximo"};

struct Shop {
    simtest::Result run;
    const nlohmann::ordered_json& obj(const std::string& n) const { return run.dump["objects"][n]; }
    bool shown(const std::string& n) const { return obj(n)["active"].get<bool>(); }
    std::string text(const std::string& n) const { return obj(n)["text"].get<std::string>(); }
    const nlohmann::ordered_json& store() const { return run.dump["store"]; }
    const nlohmann::ordered_json& shared(const std::string& k) const { return run.dump["shared"][k]; }
};

// `timeline` runs against `scene` for `seconds`, the store kept in `storeFile`.
inline Shop runShop(const std::string& storeFile, const std::string& timeline, double seconds = 2,
                    const std::string& scene = kShopScene, std::vector<std::string> watch = {}) {
    std::vector<std::string> args{"--scene-file", scene, "--store", storeFile, "--seconds", std::to_string(seconds),
                                  "--dump", "-"};
    for (const auto& w : kPanel) watch.push_back(w);
    for (const auto& w : watch) {
        args.push_back("--watch");
        args.push_back(w);
    }
    Shop s{simtest::runSim(args, timeline)};
    EXPECT_EQ(s.run.exitCode, 0) << s.run.err;
    EXPECT_TRUE(s.run.dumpParsed) << s.run.err;
    return s;
}

}  // namespace shoptest

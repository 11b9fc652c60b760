// A headless World with Bullet on one of this folder's fixture scenes and a real SQLite
// store file, with lookups of the scorekeeper's widgets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/temp_files.h"

inline std::string scoreScene(const std::string& name) {
    return std::string(FG_SOURCE_DIR) + "/tests/scoring_results/scenes/" + name + ".json";
}

class ScoreWorld {
public:
    // `before` fills the store file before the scene starts (a previous run's progress).
    explicit ScoreWorld(const std::string& scene, const std::function<void(eng::Store&)>& before = {}) {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        if (before) {
            auto earlier = eng::openSqliteStore(storeFile());
            before(*earlier);
            earlier->flush();
        }
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/content");
        s.store = eng::openSqliteStore(storeFile());
        s.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
        world = std::make_unique<eng::World>(std::move(s));
        EXPECT_TRUE(world->loadSceneFileNow(scoreScene(scene)));
    }
    ~ScoreWorld() {
        world.reset();
        resetSharedState();
    }

    // Exactly one physics step and the frame around it.
    void step() { world->frame(double(world->fixedDeltaTime())); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void frame() { world->frame(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Shown or hidden: the scene path of an object, e.g. "HUD/Painel/Barra".
    eng::Object& object(const char* path) const {
        std::vector<eng::Object*> all;
        world->allObjects(all);
        for (eng::Object* o : all)
            if (o->path() == path) return *o;
        ADD_FAILURE() << "no object " << path;
        return *all.front();
    }
    bool shown(const char* path) const { return object(path).activeInHierarchy(); }
    eng::Text& label(const char* path) const { return *object(path).get<eng::Text>(); }
    eng::Color barColour() const { return object("HUD/Painel/Barra").get<eng::Image>()->color; }
    eng::AudioSource& alarm() const { return *object("Alarme").get<eng::AudioSource>(); }

    // What a later run would read from the file.
    int storedInt(const char* key) const { return eng::openSqliteStore(storeFile())->getInt(key); }
    bool storedHas(const char* key) const { return eng::openSqliteStore(storeFile())->has(key); }
    std::string storeFile() const { return dir.file("progress.db"); }

    fg::TempDir dir{"fg-score"};
    std::unique_ptr<eng::World> world;
};

// A headless World on a small content root of fixture screens: this folder's flight
// screen under every scenario's name, empty screens for "Menu" and "Loading", with a
// real SQLite store file, the local ads stand-in and the build's real settings.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/temp_files.h"

// The content root: scenes only; nothing in them uses a template.
class ScreensRoot {
public:
    ScreensRoot() {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(FG_SOURCE_DIR) / "tests/ingame_menu/scenes";
        fs::create_directories(dir.path / "scenes");
        for (const char* flight : {"Tutorial", "Level_01", "Level_03", "Level_04", "Level_05", "Level_08"})
            fs::copy_file(from / "voo.json", dir.path / "scenes" / (std::string(flight) + ".json"));
        for (const char* screen : {"Menu", "Loading"})
            fs::copy_file(from / "tela.json", dir.path / "scenes" / (std::string(screen) + ".json"));
    }
    std::string path() const { return dir.path.string(); }
    std::string storeFile() const { return dir.file("progress.db"); }

    fg::TempDir dir{"fg-ingame"};
};

struct MenuWorldOptions {
    std::function<void(eng::Store&)> before;   // a previous run's progress
    bool fill = true;                          // whether ads load
};

class MenuWorld {
public:
    explicit MenuWorld(const std::string& scene) : MenuWorld(scene, MenuWorldOptions{}) {}
    MenuWorld(const std::string& scene, MenuWorldOptions o) {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        resetSharedState();
        if (o.before) {
            auto earlier = eng::openSqliteStore(root.storeFile());
            o.before(*earlier);
            earlier->flush();
        }
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(root.path());
        s.store = eng::openSqliteStore(root.storeFile());
        s.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
        s.ads = eng::createLocalAdsService({.fill = o.fill});
        s.platform = eng::createDesktopPlatform(
            {.settings = eng::loadContentSettings(std::string(FG_SOURCE_DIR) + "/content"), .opener = ""});
        world = std::make_unique<eng::World>(std::move(s));
        EXPECT_TRUE(world->loadSceneNow(scene));
    }
    ~MenuWorld() {
        world.reset();
        resetSharedState();
    }

    void frame() { world->frame(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A finger's tap on a control; false when a finger could not use it.
    bool click(const char* path) {
        eng::Object* o = world->find(path);
        if (!o) {
            ADD_FAILURE() << "no object " << path;
            return false;
        }
        return world->ui().click(*o);
    }
    bool shown(const char* path) const {
        eng::Object* o = world->find(path);
        return o && o->activeInHierarchy();
    }
    const std::string& scene() const { return world->scenes().activeName(); }
    eng::AdOverlay overlay() const { return world->ads().overlay(); }
    // Ends the ad on screen as a viewer would; its reward reaches the game next frame.
    void finishAd(bool watched) {
        EXPECT_TRUE(world->ads().finishOverlay(watched));
        world->ads().settle();
    }

    // What a later run would read from the file.
    int storedInt(const char* key) const { return eng::openSqliteStore(root.storeFile())->getInt(key); }
    bool storedHas(const char* key) const { return eng::openSqliteStore(root.storeFile())->has(key); }
    std::string storedText(const char* key) const { return eng::openSqliteStore(root.storeFile())->getText(key); }

    ScreensRoot root;
    std::unique_ptr<eng::World> world;
};

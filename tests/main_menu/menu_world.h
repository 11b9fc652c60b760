// A headless World on this folder's content root (a small "Menu", "Loading" and stand-in
// flight scenes) with a real SQLite store file, and the lookups the menu tests share.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/temp_files.h"

inline const std::string kMenuContent = FG_SOURCE_DIR "/tests/main_menu/content";

// The real scene reader, except that reading one chosen scene waits until the test opens
// the gate: an asynchronous load that is visibly under way for as long as the test wants.
class GatedReader final : public eng::SceneReader {
public:
    GatedReader(std::unique_ptr<eng::SceneReader> real, std::string gated)
        : real_(std::move(real)), gated_(std::move(gated)) {}
    ~GatedReader() override { open(); }

    std::shared_ptr<const eng::SceneDesc> readScene(const std::string& name, std::string& error) override {
        if (name == gated_) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++gatedReads_;
            cv_.wait(lock, [&] { return open_; });
        }
        return real_->readScene(name, error);
    }
    std::shared_ptr<const eng::SceneDesc> readSceneFile(const std::string& path, std::string& error) override {
        return real_->readSceneFile(path, error);
    }
    std::shared_ptr<const eng::SceneDesc> readTemplate(const std::string& name, std::string& error) override {
        return real_->readTemplate(name, error);
    }
    const std::string& contentRoot() const override { return real_->contentRoot(); }

    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    int gatedReads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return gatedReads_;
    }

private:
    std::unique_ptr<eng::SceneReader> real_;
    std::string gated_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
    int gatedReads_ = 0;
};

struct MenuWorldOptions {
    std::function<void(eng::Store&)> before;   // a previous run's progress, flushed to the file
    std::string gatedScene;                    // a scene whose reading waits for the gate
    std::unique_ptr<eng::Platform> platform;
};

class MenuWorld {
public:
    explicit MenuWorld(MenuWorldOptions o = {}) : dir_("fg-main-menu") {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        resetSharedState();
        if (o.before) {
            auto earlier = eng::openSqliteStore(storeFile());
            o.before(*earlier);
            earlier->flush();
        }
        eng::WorldServices s;
        auto real = eng::createJsonSceneReader(kMenuContent);
        if (!o.gatedScene.empty()) {
            auto g = std::make_unique<GatedReader>(std::move(real), o.gatedScene);
            gate = g.get();
            s.scenes = std::move(g);
        } else {
            s.scenes = std::move(real);
        }
        s.store = eng::openSqliteStore(storeFile());
        s.platform = std::move(o.platform);
        world = std::make_unique<eng::World>(std::move(s));
    }
    ~MenuWorld() {
        if (world && gate) gate->open();   // the gate belongs to the world's reader
        world.reset();
        resetSharedState();
    }

    bool load(const std::string& scene) { return world->loadSceneNow(scene); }
    void frame() { world->frame(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the active scene is `scene`, at most `limit`. Headless frames take no
    // wall time while an asynchronous load reads on its own thread, so each waits a little.
    bool framesUntilScene(const std::string& scene, int limit = 2000) {
        for (int i = 0; i < limit && world->scenes().activeName() != scene; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return world->scenes().activeName() == scene;
    }

    eng::Object& object(const std::string& path) {
        eng::Object* o = world->find(path);
        if (!o) ADD_FAILURE() << "no active object " << path;
        return *o;
    }
    // Shown in the hierarchy (a hidden parent hides it); false when it is not found.
    bool shown(const std::string& path) {
        std::vector<eng::Object*> all;
        world->allObjects(all);
        for (eng::Object* o : all)
            if (o->path() == path) return o->activeInHierarchy();
        ADD_FAILURE() << "no object " << path;
        return false;
    }
    std::string text(const std::string& path) { return object(path).get<eng::Text>()->text; }
    // A finger tap on a control, as a player's; false when the control could not take it.
    bool click(const std::string& path) { return world->ui().click(object(path)); }

    eng::Store& store() { return world->store(); }
    std::string storeFile() const { return dir_.file("progress.db"); }
    // The saved file as the next run will read it.
    std::unique_ptr<eng::Store> nextRun() { return eng::openSqliteStore(storeFile()); }
    int logged(const std::string& line) { return eng::debugLog().count(line); }

    std::unique_ptr<eng::World> world;
    GatedReader* gate = nullptr;

private:
    fg::TempDir dir_;
};

// The game as a player starts it, in process: the real content, a real progress file, the
// local ads and the desktop platform, frames at 60 Hz with each scene load read before
// the next frame (as flight-sim does), and pilot timelines played against the time since
// the flight scene appeared. Plus the tutorial's own widgets and a probe that flies into
// the step volumes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/temp_files.h"
#include "timeline.h"
#include "tutorial/TutorialAction.h"
#include "tutorial/TutorialTrigger.h"

inline const std::string kContent = FG_SOURCE_DIR "/content";

using Steps = std::array<bool, 6>;

// Only step k set, or none for k < 0.
inline Steps onlyStep(int k) {
    Steps s{};
    if (k >= 0) s[size_t(k)] = true;
    return s;
}

// The one step set, -1 when none, -2 when several are.
inline int currentStep(const Steps& s) {
    int k = -1;
    for (int i = 0; i < 6; ++i)
        if (s[size_t(i)]) k = k == -1 ? i : -2;
    return k;
}

class TutorialGame {
public:
    TutorialGame() {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        resetSharedState();
        world = makeWorld();
    }
    ~TutorialGame() {
        world.reset();
        resetSharedState();
    }

    bool load(const std::string& scene) { return world->loadSceneNow(scene); }
    std::string scene() const { return world->scenes().activeName(); }

    void frame() {
        if (pilot_) {
            std::string error;
            EXPECT_TRUE(pilot_->applyDue(world->unscaledTime() - pilotStart_, error)) << error;
        }
        world->frame(1.0 / 60);
        world->scenes().awaitRead();
    }
    void seconds(double s) {
        for (int i = 0, n = int(s * 60 + 0.5); i < n; ++i) frame();
    }
    // Frames until `done` holds (true) or `limit` seconds passed (false).
    template <class F> bool until(F done, double limit) {
        for (int i = 0, n = int(limit * 60); i < n; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    // Exactly one physics step, in a frame of its own.
    void step() { world->frame(double(world->fixedDeltaTime())); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }

    // A pilot's timeline, its times counted from now (the moment the flight appeared).
    void fly(const std::string& text) {
        std::vector<timeline::Action> actions;
        std::string error;
        ASSERT_TRUE(timeline::parse(text, "pilot", actions, error)) << error;
        pilot_ = std::make_unique<timeline::Player>(*world, std::move(actions), "pilot");
        pilotStart_ = world->unscaledTime();
    }

    // Calls a public operation of the first active component of `cls`, as a button would.
    void call(const char* cls, const char* op) {
        const eng::ClassInfo* ci = eng::findClass(cls);
        ASSERT_NE(ci, nullptr) << cls;
        std::vector<eng::Object*> all;
        world->allObjects(all);
        for (eng::Object* o : all)
            if (o->activeInHierarchy())
                if (eng::Component* c = o->getByClass(cls)) {
                    ci->op(op)->invoke(c, eng::Value());
                    return;
                }
        ADD_FAILURE() << "no active " << cls;
    }

    // Quits as the player closes the game (the store is flushed), then reads the file back.
    std::unique_ptr<eng::Store> quitAndReopenStore() {
        world->quit();
        world.reset();
        return eng::openSqliteStore(storeFile());
    }
    std::string storeFile() const { return dir.file("progress.db"); }

    // --- the tutorial's widgets in the real scene ---
    eng::Object& object(const char* path) const {
        eng::Object* o = world->find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    eng::Object* box() const { return world->find("HUD/CaixaTutorial"); }   // null while hidden
    bool boxShown() const { return box() != nullptr; }
    std::string message() const { return label_->text; }
    eng::Color throttle() const { return images_[0]->color; }
    eng::Color brake() const { return images_[1]->color; }
    eng::Color boost() const { return images_[2]->color; }
    eng::Object* routeHighlight() const { return world->find("HUD/MenuModoJogo/DestaqueDistancia"); }
    // Looks the widgets up once the tutorial scene is loaded (the hidden ones are not found later).
    void findWidgets() {
        label_.reset(object("HUD/CaixaTutorial/MensagemTutorial").get<eng::Text>());
        const char* paths[] = {"HUD/BotaoAcelerar/Destaque", "HUD/BotaoReversor/Destaque",
                               "HUD/BotaoPropulsaoExtra/Destaque"};
        for (int i = 0; i < 3; ++i) images_[size_t(i)].reset(object(paths[i]).get<eng::Image>());
        // Hidden at the start: reached through the teacher's own reference.
        routeImage_ = object("Instrutor").get<TutorialAction>()->distanciaFinal;
        EXPECT_EQ(routeImage_->object().path(), "HUD/MenuModoJogo/DestaqueDistancia");
    }
    eng::Color routeColour() const { return routeImage_->color; }

    // --- a probe that flies into volumes: a kinematic sphere tagged as the aircraft ---
    eng::Object& addProbe(const std::string& tag = "aviao") {
        eng::Object& o = world->createObject("Sonda");
        o.setTag(tag);
        o.setLayer(2);
        o.transform().setPosition(kAway);
        auto* body = static_cast<eng::RigidBody*>(&o.addComponent(*eng::findClass("RigidBody")));
        body->setKinematic(true);
        o.addComponent(*eng::findClass("SphereCollider"));
        return o;
    }
    // Puts the probe at the centre of `volume` for a step, then far away for a step.
    void enter(eng::Object& probe, const char* volume) {
        probe.transform().setPosition(object(volume).transform().position());
        step();
        probe.transform().setPosition(kAway);
        step();
    }
    static constexpr eng::Vec3 kAway{400, 500, -900};

    fg::TempDir dir{"fg-tutorial"};
    std::unique_ptr<eng::World> world;

private:
    std::unique_ptr<eng::World> makeWorld() {
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(kContent);
        s.store = eng::openSqliteStore(storeFile());
        s.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
        s.ads = eng::createLocalAdsService();
        eng::PlatformOptions platform;
        platform.settings = eng::loadContentSettings(kContent);
        platform.opener.clear();
        s.platform = eng::createDesktopPlatform(std::move(platform));
        return std::make_unique<eng::World>(std::move(s));
    }

    std::unique_ptr<timeline::Player> pilot_;
    double pilotStart_ = 0;
    eng::Ref<eng::Text> label_;
    std::array<eng::Ref<eng::Image>, 3> images_;
    eng::Ref<eng::Image> routeImage_;
};

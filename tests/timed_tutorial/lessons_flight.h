// The timed tutorial's test scene flown in-process on the real runtime (Bullet, the scene
// file, the input timeline with its fingers on the buttons), with what the tutorial shows
// recorded frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "timeline.h"
#include "tutorial/Tutorial1.h"
#include "support/content_services.h"

inline const std::string kLessonsScene = FG_SOURCE_DIR "/tests/timed_tutorial/scenes/licoes.json";

// What the player sees of the tutorial after one frame.
struct Shown {
    double clock = 0;         // unscaled seconds since the scene loaded, at the frame's end
    float gameTime = 0;       // the world's scaled time
    float timeScale = 1;
    bool box = false;         // the text box is shown
    std::string message;
    std::vector<bool> etapa;
    float timer = 0;
    float height = 0;         // the aircraft's
    float distance = 0;       // Aviao2.distanciaAeroportoChegada
    bool throttle = false, boosting = false, braking = false;   // Aviao2's latest step
    eng::Color boost, frear, acelerar, routeArea;
    bool routeAreaShown = false;
};

class LessonsFlight {
public:
    LessonsFlight() : world(testsupport::contentServices()) {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        resetSharedState();
    }
    ~LessonsFlight() { resetSharedState(); }

    // Frames of 1/60 s before the scene loads (the application already running).
    void idle(double seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) advance();
    }
    // Loads the lessons' scene and plays `timeline` (times from the load) into it.
    void load(const std::string& timeline, const std::string& scene = kLessonsScene) {
        std::vector<timeline::Action> actions;
        std::string error;
        ASSERT_TRUE(timeline::parse(timeline, "lessons", actions, error)) << error;
        ASSERT_TRUE(world.loadSceneFileNow(scene));
        loadedAt_ = clock_;
        player_ = std::make_unique<timeline::Player>(world, std::move(actions), "lessons");
        ASSERT_TRUE(player_->applyStart(error)) << error;
    }
    // Runs `seconds` of unscaled time from now, recording every frame.
    void fly(double seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) {
            std::string error;
            ASSERT_TRUE(player_->applyDue(clock_ - loadedAt_, error)) << error;
            advance();
            trace.push_back(shown());
        }
    }

    Tutorial1& tutorial() const { return *world.find("Tutorial")->get<Tutorial1>(); }
    eng::Image& image(const char* path) const { return *world.find(path)->get<eng::Image>(); }

    Shown shown() const {
        Shown s;
        const Tutorial1& t = tutorial();
        s.clock = clock_ - loadedAt_;
        s.gameTime = world.time();
        s.timeScale = world.timeScale();
        s.box = t.caixaTexto->activeSelf();
        s.message = t.mensagemTutorial->text;
        s.etapa = t.etapa;
        s.timer = t.timer;
        if (eng::RigidBody* b = Aviao2_static::Aviao.get()) s.height = b->transform().position().y;
        s.distance = Aviao2_static::distanciaAeroportoChegada;
        s.throttle = Aviao2_static::Acelerar;
        s.boosting = Aviao2_static::AceleracaoExtra;
        s.braking = Aviao2_static::AirBrake;
        s.boost = t.boost->color;
        s.frear = t.frear->color;
        s.acelerar = t.acelerar->color;
        s.routeArea = t.distanciaFinal->color;
        s.routeAreaShown = t.distanciaFinal->object().activeSelf();
        return s;
    }

    eng::World world;
    std::vector<Shown> trace;

private:
    void advance() {
        world.frame(1.0 / 60);
        clock_ += 1.0 / 60;
    }

    std::unique_ptr<timeline::Player> player_;
    double clock_ = 0, loadedAt_ = 0;
};

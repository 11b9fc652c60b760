// A headless World on the real content (or a test scene) with Bullet physics, and helpers
// to fly it: frames at 60 Hz, keys, the flight buttons, and lookups of the aircraft.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "flight/Aviao2.h"
#include "state/shared_state.h"
#include "support/content_services.h"

inline std::string contentRoot() { return std::string(FG_SOURCE_DIR) + "/content"; }
inline std::string testScene(const std::string& name) {
    return std::string(FG_SOURCE_DIR) + "/tests/flight/scenes/" + name + ".json";
}

inline eng::WorldServices flightServices() { return testsupport::contentServices(); }

// The game from its main menu on a progress file, as a player starts it: a frame waits for
// a scene being read, a click is a finger on a widget and then a frame.
class MenuOnFile {
public:
    explicit MenuOnFile(const std::string& storeFile) : world(servicesOn(storeFile)) {}
    void frame() {
        world.frame(1.0 / 60);
        world.scenes().awaitRead();
    }
    void click(const char* path) {
        eng::Object* o = world.find(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_TRUE(world.ui().click(*o)) << path;
        frame();
    }
    // The main menu as the game opens it, its scenario panel shown.
    void openTheScenarioPanel() {
        ASSERT_TRUE(world.loadSceneNow("Menu"));
        frame();
        click("UI/Barra/BotaoCenario");
    }
    // Waits through the loading screen for `scene`, then lets the autopilot fly it to a win
    // within `seconds` of flight.
    void autopilotToWin(const std::string& scene, int seconds) {
        for (int i = 0; i < 600 && world.scenes().activeName() != scene; ++i) frame();
        ASSERT_EQ(world.scenes().activeName(), scene);
        for (int i = 0; i < 30; ++i) frame();
        ASSERT_NE(world.find("Avião"), nullptr) << "the chosen aircraft was placed";
        Acelerar_Freiar_static::pilotoAutomatico = true;
        for (int i = 0; i < seconds * 60 && !Colidiu::vitoria && !Colidiu::colidiu; ++i) frame();
        ASSERT_TRUE(Colidiu::vitoria) << scene << " crashed " << Colidiu::colidiu;
    }
    eng::World world;

private:
    static eng::WorldServices servicesOn(const std::string& storeFile) {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        eng::WorldServices s = flightServices();
        s.store = eng::openSqliteStore(storeFile);
        return s;
    }
};

// A progress file as an earlier session left it: the scenarios in `open` opened, `chosen`
// (when given) the last one picked.
inline void writeProgress(const std::string& file, std::initializer_list<const char*> open, const char* chosen = nullptr) {
    auto earlier = eng::openSqliteStore(file);
    for (const char* key : open) earlier->setInt(key, 1);
    if (chosen) earlier->setText("CenaEscolhida", chosen);
    earlier->flush();
}
// The progress file as the game left it, read once the game is gone.
inline std::unique_ptr<eng::Store> readProgress(const std::string& file) {
    resetSharedState();
    return eng::openSqliteStore(file);
}

// Private values of Aviao2 that the tests look at.
struct Aviao2Access {
    static float dragInicial(const Aviao2& a) { return a.dragInicial; }
    static float velocidadeLimiteInicial(const Aviao2& a) { return a.velocidade_limite_inicial; }
    static int multiplicadorInicial(const Aviao2& a) { return a.multiplicador_inicial; }
    static int propulsaoInicial(const Aviao2& a) { return a.propulsao_inicial; }
    static eng::Quat anguloDeAtaque(const Aviao2& a) { return a.anguloDeAtaque; }
};

class FlightWorld {
public:
    FlightWorld() : world(flightServices()) {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        resetSharedState();
    }
    ~FlightWorld() { resetSharedState(); }

    bool loadLevel(const std::string& name) { return world.loadSceneNow(name); }
    bool loadTestScene(const std::string& name) { return world.loadSceneFileNow(testScene(name)); }

    // One display frame of 1/60 s.
    void frame() { world.frame(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }
    // Frames until `done` holds or `limit` seconds passed; true when it held.
    template <class F> bool until(F done, float limit) {
        for (int i = 0, n = int(limit * 60); i < n; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }

    // Exactly one physics step (and the frame around it).
    void step() { world.frame(double(world.fixedDeltaTime())); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Puts the aircraft somewhere with a velocity, as a teleport would.
    void place(eng::Vec3 p, eng::Vec3 v, eng::Quat r = {}) {
        aircraft().transform().setPositionAndRotation(p, r);
        body().setVelocity(v);
        body().setAngularVelocity({});
    }
    // Adds a static box (layer 0 unless told) or a trigger box with a script on it.
    eng::Object& addBox(const std::string& name, eng::Vec3 at, eng::Vec3 size, int layer = 0) {
        eng::Object& o = world.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(at);
        auto* box = static_cast<eng::BoxCollider*>(&o.addComponent(*eng::findClass("BoxCollider")));
        box->setSize(size);
        return o;
    }
    template <class Script>
    eng::Object& addTrigger(const std::string& name, eng::Vec3 at, eng::Vec3 size) {
        eng::Object& o = world.createObject(name);
        o.transform().setPosition(at);
        auto* box = static_cast<eng::BoxCollider*>(&o.addComponent(*eng::findClass("BoxCollider")));
        box->setTrigger(true);
        box->setSize(size);
        o.add<Script>();
        return o;
    }

    void keyDown(eng::Key k) { world.input().keyDown(k); }
    void keyUp(eng::Key k) { world.input().keyUp(k); }

    eng::Object& aircraft() const { return *world.find("Avião"); }
    Aviao2& aviao() const { return *aircraft().get<Aviao2>(); }
    eng::RigidBody& body() const { return *aircraft().get<eng::RigidBody>(); }
    eng::Vec3 position() const { return aircraft().transform().position(); }
    // The intact airframe's centre (the origin is below it, where the wheels rest).
    eng::Vec3 fuselage() const { return world.find("AviãoInteiro")->transform().position(); }
    eng::Vec3 velocity() const { return body().velocity(); }
    // Height of the aircraft's origin (where its wheels rest) above the ground straight below
    // it. The ray starts a unit higher: at rest the origin lies on the ground itself.
    float height() {
        eng::RaycastHit hit;
        eng::Vec3 p = position() + eng::Vec3{0, 1, 0};
        return world.physics().raycast(p, eng::Vec3::down(), hit, eng::kInfinity, 11) ? hit.distance - 1.f
                                                                                      : -1.f;
    }
    // Calls a public operation of the first active component of `cls`, as a button would.
    void call(const char* cls, const char* op, bool arg) {
        const eng::ClassInfo* ci = eng::findClass(cls);
        std::vector<eng::Object*> all;
        world.allObjects(all);
        for (eng::Object* o : all)
            if (o->activeInHierarchy())
                if (eng::Component* c = o->getByClass(cls)) {
                    ci->op(op)->invoke(c, eng::Value(arg));
                    return;
                }
        ADD_FAILURE() << "no active " << cls;
    }

    eng::World world;
};

// Wheels, impacts and the crash with its wreck, the landing, scenery and finish volumes,
// the failed-landing marker and the airport probe.
#include <cmath>

#include "airframe/Detectar_Colisao.h"
#include "airframe/HeliceQuebrada.h"
#include "airframe/Inercia.h"
#include "airframe/NaoPousou.h"
#include "airframe/WheelController.h"
#include "airframe/colisao_cenario.h"
#include "airframe/pousou_aeroporto.h"
#include "airframe/raycast.h"
#include "engine/renderer.h"
#include "flight_world.h"
#include "scoring/CheckPoint.h"

namespace {

using eng::Key;
using eng::Vec3;

// Gives each test its own world with the flat scene loaded. Outcomes are mostly read from the
// static flags of Colidiu, while the wheel forces come from the detector on the aircraft.
struct Airframe : ::testing::Test {
    Airframe() { EXPECT_TRUE(f.loadTestScene("plano")); }
    Detectar_Colisao& detector() { return *f.aircraft().get<Detectar_Colisao>(); }
    float maxWheelForce() {
        const Detectar_Colisao& d = detector();
        return std::max({d.hit_Frente.force, d.hit_Direita.force, d.hit_Esquerda.force});
    }
    // The intact model counts as shown while a lookup by name finds it; the swap to the wreck
    // makes that lookup return null.
    bool intactShown() { return f.world.find("AviãoInteiro") != nullptr; }
    FlightWorld f;
};

// One second lets the aircraft settle on its wheels before the forces are read. Lifting it to 50
// must then clear both the flag and the forces, not leave the last ground values behind.
TEST_F(Airframe, WheelsTellWhetherTheAircraftIsOnTheGround) {
    f.seconds(1);
    EXPECT_TRUE(Colidiu::pousou);
    EXPECT_GT(detector().hit_Direita.force, 3000) << "the main wheels carry most of the weight";
    EXPECT_GT(detector().hit_Frente.force, 0);
    f.place({0, 50, 0}, {});
    f.steps(2);
    EXPECT_FALSE(Colidiu::pousou);
    EXPECT_EQ(maxWheelForce(), 0) << "a wheel in the air reports no force";
}

// An airborne wheel reports a force of 0, and 0 is not greater than a threshold of 0, so the
// strict comparison is what keeps this from being a crash.
TEST_F(Airframe, WheelInTheAirCannotCrashEvenWithAZeroThreshold) {
    detector().impactoRoda = 0;
    f.place({0, 50, 0}, {});
    f.steps(5);
    EXPECT_FALSE(Colidiu::colidiu);
}

TEST(WheelImpact, AForceEqualToTheThresholdIsNoCrash) {
    // The simulation is deterministic: a first run finds the peak force the wheels report
    // at a firm touchdown, later runs use exactly that, then a hair less, as the threshold.
    auto start = [](FlightWorld& f) {
        EXPECT_TRUE(f.loadTestScene("plano"));
        f.place({0, 0.75f, 0}, {0, -1.5f, 0});
        auto& d = *f.aircraft().get<Detectar_Colisao>();
        // A threshold no wheel can reach keeps the measuring run free of crashes. The returned
        // pointer belongs to the world passed in and is valid only as long as that world.
        d.impactoRoda = 1e9f;
        return &d;
    };
    float peak = 0;
    int peakStep = 0;
    {
        FlightWorld f;
        Detectar_Colisao* d = start(f);
        for (int n = 1; n <= 60; ++n) {
            f.step();
            float seen = std::max({d->hit_Frente.force, d->hit_Direita.force, d->hit_Esquerda.force});
            // The strict comparison keeps the first step at which the peak occurs, and that step
            // number is what the later runs replay.
            if (seen > peak) {
                peak = seen;
                peakStep = n;
            }
        }
    }
    ASSERT_GT(peak, 4000);
    auto crashesWith = [&](float threshold) {
        FlightWorld f;
        Detectar_Colisao* d = start(f);
        // Replays the run up to just before the peak with the unreachable threshold still set,
        // then judges the peak step alone. With a peak at step 7, six steps pass before the
        // threshold changes.
        f.steps(peakStep - 1);
        d->impactoRoda = threshold;
        f.step();
        return Colidiu::colidiu;
    };
    EXPECT_FALSE(crashesWith(peak));
    EXPECT_EQ(eng::debugLog().count("Colidiu com a roda"), 0);
    // nextafter gives the closest float below the peak, the smallest margin by which a force can
    // exceed the threshold.
    EXPECT_TRUE(crashesWith(std::nextafter(peak, 0.f)));
    EXPECT_EQ(eng::debugLog().count("Colidiu com a roda"), 1);
    // The three labels must appear in one log entry, and a number written with an exponent, such
    // as 4e+03, disqualifies it.
    bool tyreLine = false;
    for (const auto& e : eng::debugLog().entries())
        if (e.text.rfind("Pneu dianteiro ", 0) == 0 && e.text.find(" Pneu direito ") != std::string::npos &&
            e.text.find(" Pneu Esquerdo ") != std::string::npos && e.text.find("e+") == std::string::npos &&
            e.text.find("e-") == std::string::npos)
            tyreLine = true;
    EXPECT_TRUE(tyreLine) << "the three forces as plain decimals";
}

// A heavy block flung at the fuselage of the resting aircraft.
void fling(FlightWorld& f, Vec3 from, Vec3 velocity) {
    // The rigid body is created through its class entry, which returns a plain component, hence
    // the cast. Without gravity the block keeps a straight path at the given velocity until it
    // hits.
    eng::Object& block = f.addBox("Bloco", from, {1, 1, 1});
    auto& body = static_cast<eng::RigidBody&>(block.addComponent(*eng::findClass("RigidBody")));
    body.setMass(100);
    body.setUseGravity(false);
    body.setVelocity(velocity);
}

// The approach is purely along x, the axis the fuselage check leaves out. The block's loss of
// speed is checked as well, since a miss would also end without a crash.
TEST_F(Airframe, SideOnImpactIsNoCrashHoweverFast) {
    f.seconds(1);
    fling(f, f.fuselage() + Vec3{-4, 0, 0}, {30, 0, 0});
    f.seconds(0.5f);
    EXPECT_LT(f.world.find("Bloco")->get<eng::RigidBody>()->velocity().x, 20) << "it did hit";
    EXPECT_FALSE(Colidiu::colidiu);
    EXPECT_EQ(eng::debugLog().count("Colidiu com a fuselagem"), 0);
}

TEST_F(Airframe, HeadOnImpactCrashesAndCountsAsOnTheGround) {
    f.seconds(1);
    // At 12 units per second the block travels 6 of the 8 units in the half second that follows;
    // the aircraft's nose and the block's own size cover the rest. The closing speed along z is
    // well above the fuselage limit of 6.
    fling(f, f.fuselage() + Vec3{0, 0, 8}, {0, 0, -12});
    f.seconds(0.5f);
    EXPECT_TRUE(Colidiu::colidiu);
    EXPECT_EQ(eng::debugLog().count("Colidiu com a fuselagem"), 1);
}

// Calls the handler directly with made-up contacts, so no physics noise blurs the limit: 6 passes
// and 6.01 crashes, with either sign on y. The last case has y 5 and z -5, about 7.07 combined,
// and still passes, so each axis is judged by itself.
TEST_F(Airframe, FuselageThresholdIsStrictAndIgnoresX) {
    struct Case {
        Vec3 rv;
        bool crash;
    };
    const Case cases[] = {
        {{0, 6, 0}, false}, {{0, -6.01f, 0}, true}, {{0, 0, 6}, false},
        {{0, 0, 6.01f}, true}, {{100, 5, -5}, false},
    };
    for (const Case& c : cases) {
        // Both flags are static and would otherwise carry a crash over into the next case.
        Colidiu::colidiu = Colidiu::pousou = false;
        eng::Collision hit;
        hit.relativeVelocity = c.rv;
        detector().onCollisionEnter(hit);
        EXPECT_EQ(Colidiu::colidiu, c.crash) << c.rv.x << " " << c.rv.y << " " << c.rv.z;
        EXPECT_EQ(Colidiu::pousou, c.crash);
    }
}

// The same handler is called for two boxes that differ in their tag. The flag is set by hand
// first, so only leaving the tagged one can explain its change.
TEST_F(Airframe, LeavingAirportGroundClearsTheGroundFlagOnlyForAirports) {
    eng::Object& runway = f.addBox("Pista", {0, -0.5f, 0}, {10, 1, 10});
    eng::Object& rock = f.addBox("Pedra", {0, -0.5f, 0}, {10, 1, 10});
    eng::Collision end;
    end.object = &rock;
    Colidiu::pousou = true;
    detector().onCollisionExit(end);
    EXPECT_TRUE(Colidiu::pousou);
    runway.setTag("aeroporto");
    end.object = &runway;
    detector().onCollisionExit(end);
    EXPECT_FALSE(Colidiu::pousou);
}

// The wheels do raise the crash, and the airport volume withdraws it before a frame acts on it.
// The log count matters: without it, a touchdown too soft to report anything would also pass.
TEST_F(Airframe, HardTouchdownInsideAnAirportVolumeIsNoCrash) {
    f.addTrigger<pousou_aeroporto>("VolumePouso", {0, -0.3f, 0}, {40, 3.4f, 40});
    f.place({0, 1.65f, 0}, {0, -3, 0});
    f.seconds(2);
    EXPECT_GT(eng::debugLog().count("Colidiu com a roda"), 0) << "the wheels did report it";
    EXPECT_FALSE(Colidiu::colidiu);
    EXPECT_TRUE(Colidiu::pousou);
    EXPECT_TRUE(intactShown()) << "no frame ever saw the crash";
}

// Starts from the same height and speed as the airport test, so the absent landing volume alone
// accounts for the different outcome.
TEST_F(Airframe, HardTouchdownElsewhereCrashesAndShowsTheWreck) {
    f.place({0, 1.65f, 0}, {0, -3, 0});
    f.seconds(2);
    EXPECT_TRUE(Colidiu::colidiu);
    EXPECT_FALSE(intactShown());
    eng::Object* wreck = f.world.find("AviãoCrashed");
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->transform().parent(), nullptr) << "the wreck left the aircraft";
    EXPECT_NE(f.world.find("AviãoCrashed/Cockpit"), nullptr);
}

TEST_F(Airframe, CKeyCrashesInTheAirAndTheWreckFliesOn) {
    f.place({0, 30, 0}, {0, 0, 15});   // in the camera's view
    f.step();
    f.keyDown(Key::C);
    f.step();
    EXPECT_TRUE(Colidiu::colidiu);
    EXPECT_FALSE(intactShown());
    eng::Object* cockpit = f.world.find("AviãoCrashed/Cockpit");
    ASSERT_NE(cockpit, nullptr);
    // Read after the crash step and compared one step later, because the wreck's parts receive
    // their velocity only in that following step.
    Vec3 aircraftVelocity = f.velocity();
    f.step();   // the parts start with the aircraft's velocity
    Vec3 v = cockpit->get<eng::RigidBody>()->velocity();
    EXPECT_NEAR(v.z, aircraftVelocity.z, 0.5f);
    // Detached: the wreck no longer follows the (now collider-less) aircraft.
    auto* crash = f.world.find("Destroços");
    ASSERT_NE(crash, nullptr);
    EXPECT_EQ(crash->transform().childCount(), 0);
    f.keyUp(Key::C);
    // Clearing the flag by hand shows that the swap reacts to the crash being raised and does not
    // track the flag back.
    Colidiu::colidiu = false;
    f.step();
    EXPECT_FALSE(intactShown()) << "the swap is one-way";
}

// High in the air nothing touches the propeller, so its spin settles at the body's own angular
// speed limit.
TEST_F(Airframe, BrokenPropellerSpinsAtTheBodysLimit) {
    f.place({0, 30, 0}, {});
    f.keyDown(Key::C);
    f.step();
    eng::Object* prop = f.world.find("AviãoCrashed/HeliceQuebrada");
    ASSERT_NE(prop, nullptr);
    f.steps(3);
    eng::RigidBody& body = *prop->get<eng::RigidBody>();
    Vec3 w = body.angularVelocity();
    EXPECT_NEAR(eng::length(w), body.maxAngularVelocity(), 0.5f);
    Vec3 axis = prop->transform().up();
    // The absolute value accepts a spin in either direction; a result near 1 means the spin axis
    // and the propeller's up are parallel.
    EXPECT_NEAR(std::fabs(eng::dot(eng::normalize(w), axis)), 1, 0.02f) << "about its own y axis";
}

TEST_F(Airframe, LoosePartsGoWhenNoCameraSeesThem) {
    // The camera is switched off before the crash, so the loose parts are never seen, not even in
    // the frame that shows them.
    f.world.find("Camera")->get<eng::Camera>()->setEnabled(false);
    f.place({0, 120, 0}, {});
    f.keyDown(Key::C);
    f.step();   // shown and, unseen, gone at the end of the same frame
    EXPECT_NE(f.world.find("AviãoCrashed"), nullptr) << "the wreck's root has no renderer";
    EXPECT_EQ(f.world.find("AviãoCrashed/Cockpit"), nullptr);
    EXPECT_EQ(f.world.find("AviãoCrashed/HeliceQuebrada"), nullptr);
}

// Over airport ground, where every crash the wheels report is forgiven, an aircraft that
// ends nose-down in the runway must still come to an outcome: a dive is a fuselage
// impact, and a gentle nose-stand is no resting place the pilot cannot leave.
TEST_F(Airframe, NoseDownOnAirportGroundAlwaysReachesAnOutcome) {
    struct Case {
        const char* name;
        Vec3 at, velocity;
        float pitch;   // nose down
    };
    const Case cases[] = {
        {"dive into the runway", {0, 8, 0}, {0, -35, 10}, 75},
        {"set down on its nose", {0, 4.2f, 0}, {0, -1, 2}, 88},
    };
    for (const Case& c : cases) {
        // A separate world for each case keeps the wreck of the dive from deciding the nose-stand.
        FlightWorld w;
        ASSERT_TRUE(w.loadTestScene("plano"));
        w.addTrigger<pousou_aeroporto>("VolumePouso", {0, -0.3f, 60}, {40, 3.4f, 200});
        w.addTrigger<CheckPoint>("Chegada", {0, 20, 60}, {24, 40, 40});   // flown into or rolled into
        // The crash flag alone is no outcome here, because the airport volume can withdraw it
        // again. The vanished intact model is, since that swap cannot be undone.
        auto outcome = [&] { return Colidiu::vitoria || w.world.find("AviãoInteiro") == nullptr; };
        w.seconds(0.5f);
        // The pilot does what there is to do: gear up, full throttle and boost.
        w.call("Acelerar_Freiar", "TremDePouso", true);
        w.keyDown(Key::W);
        w.keyDown(Key::LeftShift);
        w.place(c.at, c.velocity, eng::fromEuler(c.pitch, 0, 0));
        EXPECT_TRUE(w.until(outcome, 20)) << c.name << ": stuck at pitch " << w.aircraft().transform().eulerAngles().x;
        // Two more seconds show that the flags still stand and that the airport volume has not
        // cleared a crash already shown.
        w.seconds(2);
        EXPECT_TRUE(Colidiu::colidiu || Colidiu::vitoria) << c.name << ": the outcome holds";
    }
}

TEST_F(Airframe, SceneryVolumeCrashesWhileInsideAndClearsOnTheWayOut) {
    f.addTrigger<colisao_cenario>("Colina", {0, 40, 60}, {20, 20, 20});
    f.place({0, 40, 40}, {0, 0, 20});
    // Set by hand so that the volume has something to clear when the aircraft enters.
    Colidiu::pousou = true;
    ASSERT_TRUE(f.until([] { return Colidiu::colidiu; }, 2));
    EXPECT_FALSE(Colidiu::pousou);
    f.frame();   // a frame inside shows the wreck
    EXPECT_FALSE(intactShown());
    // The swap takes the aircraft's colliders away inside the volume: that is no way out.
    for (int i = 1; i <= 30; ++i) {
        f.frame();
        ASSERT_TRUE(Colidiu::colidiu) << i << " frames after the wreck appeared";
    }
}

TEST_F(Airframe, SceneryVolumeExitClearsTheCrash) {
    // A ghost of the aircraft's collider that slides through the volume (the aircraft
    // itself loses its colliders at the crash).
    f.addTrigger<colisao_cenario>("Colina", {0, 40, 0}, {10, 10, 10});
    eng::Object& ghost = f.addBox("Sonda", {0, 40, -12}, {1, 1, 1});
    // The tag makes the volume take this box for the aircraft.
    ghost.setTag("aviao");
    auto& body = static_cast<eng::RigidBody&>(ghost.addComponent(*eng::findClass("RigidBody")));
    body.setUseGravity(false);
    // From z = -12 at 10 units per second, the box's front face meets the volume at z = -5 after
    // about 0.65 s. It is clear of the far side once its centre passes 5.5, at about 1.75 s,
    // inside the time limits below.
    body.setVelocity({0, 0, 10});
    ASSERT_TRUE(f.until([] { return Colidiu::colidiu; }, 2));
    ASSERT_TRUE(f.until([] { return !Colidiu::colidiu; }, 3));
    EXPECT_GT(ghost.transform().position().z, 5);
}

// In 1.5 s the stone moves from z = 20 to 35, into the finish volume, without success. The
// aircraft then rolls in from the same z, so what differs is who enters.
TEST_F(Airframe, FinishVolumeIsSuccessForTheAircraftOnly) {
    f.addTrigger<CheckPoint>("Chegada", {0, 1, 30}, {20, 3, 10});
    eng::Object& stone = f.addBox("Pedra", {3, 1, 20}, {1, 1, 1});
    auto& body = static_cast<eng::RigidBody&>(stone.addComponent(*eng::findClass("RigidBody")));
    body.setUseGravity(false);
    body.setVelocity({0, 0, 10});
    f.seconds(1.5f);
    EXPECT_FALSE(Colidiu::vitoria) << "untagged";
    f.place({0, 0.05f, 20}, {0, 0, 12});
    ASSERT_TRUE(f.until([] { return Colidiu::vitoria; }, 2));
}

TEST(FailedLanding, MoreThanThirtyPastTheDestinationWhileSeen) {
    FlightWorld f;
    eng::Object& cam = f.world.createObject("Camera");
    cam.add<eng::Camera>();
    // Builds a marker with a mesh, because being seen by a camera depends on a renderer.
    auto marker = [&](const char* name, float z) -> NaoPousou& {
        eng::Object& o = f.world.createObject(name);
        o.transform().setPosition({0, 0, z});
        auto& r = static_cast<eng::MeshRenderer&>(o.addComponent(*eng::findClass("MeshRenderer")));
        eng::MeshDesc box;
        box.shape = eng::MeshDesc::Shape::Box;
        r.setMesh(box);
        auto& n = o.add<NaoPousou>();
        n.setEnabled(false);   // as authored: it wakes up when first seen
        return n;
    };
    NaoPousou& behind = marker("Atras", -20);
    // Negative distances mean the destination has been passed. At -100 the limit of 30 is far
    // exceeded, so only the sleeping script holds the failure back.
    Aviao2::distanciaAeroportoChegada = -100;
    f.frames(5);
    EXPECT_FALSE(behind.enabled());
    EXPECT_FALSE(Colidiu::naoPousou) << "no camera sees it";

    NaoPousou& ahead = marker("Frente", 20);
    Aviao2::distanciaAeroportoChegada = -30;
    f.frames(3);
    EXPECT_TRUE(ahead.enabled());
    EXPECT_FALSE(Colidiu::naoPousou) << "exactly 30 past";
    // The next float beyond -30 is enough, which shows that the limit itself is excluded.
    Aviao2::distanciaAeroportoChegada = std::nextafter(-30.f, -31.f);
    f.frame();
    EXPECT_TRUE(Colidiu::naoPousou);
}

// Scripts that wake only while a camera sees their object, and still hear contacts asleep.
TEST(VisibilitySwitch, FollowsTheCamerasAndKeepsTheContacts) {
    struct Case {
        const char* script;
    };
    const Case cases[] = {{"NaoPousou"}, {"CheckPoint"}};
    for (const Case& c : cases) {
        FlightWorld f;
        ASSERT_TRUE(f.loadTestScene("plano"));
        auto marker = [&](const char* name, Vec3 at, bool enabled) -> eng::Component& {
            eng::Object& o = f.addBox(name, at, {20, 4, 4});
            // A trigger lets the aircraft pass through, so the marker cannot disturb it as an
            // obstacle.
            o.get<eng::BoxCollider>()->setTrigger(true);
            auto& r = static_cast<eng::MeshRenderer&>(o.addComponent(*eng::findClass("MeshRenderer")));
            eng::MeshDesc box;
            box.shape = eng::MeshDesc::Shape::Box;
            r.setMesh(box);
            eng::Component& s = o.addComponent(*eng::findClass(c.script));
            s.setEnabled(enabled);
            return s;
        };
        // Each marker starts in the opposite state to the one expected, so both switching on and
        // switching off have to happen.
        eng::Component& seen = marker("Visto", {0, 2, 40}, false);
        eng::Component& unseen = marker("Escondido", {0, 2, -200}, true);   // behind the camera
        f.frames(2);
        EXPECT_TRUE(seen.enabled()) << c.script;
        EXPECT_FALSE(unseen.enabled()) << c.script;
    }
    // The finish volume asleep still takes the aircraft in.
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("plano"));
    eng::Object& finish = f.addTrigger<CheckPoint>("Chegada", {0, 30, -200}, {20, 20, 20});
    auto& r = static_cast<eng::MeshRenderer&>(finish.addComponent(*eng::findClass("MeshRenderer")));
    eng::MeshDesc box;
    box.shape = eng::MeshDesc::Shape::Box;
    r.setMesh(box);
    f.frames(2);
    // Confirms that the volume is asleep before the aircraft is sent towards it from 20 units
    // short of its centre.
    ASSERT_FALSE(finish.get<CheckPoint>()->enabled());
    f.place({0, 30, -220}, {0, 0, 15});
    ASSERT_TRUE(f.until([] { return Colidiu::vitoria; }, 3));
}

TEST(AirportProbe, CopiesItsObjectOntoAirportGroundOncePerFrame) {
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("plano"));
    // Centred on y = 0 and 1 thick, the runway has its top at y = 0.5, the height expected of the
    // copies below.
    eng::Object& runway = f.addBox("Pista", {0, 0, -30}, {20, 1, 20});
    eng::Object& original = f.world.createObject("Marcador");
    original.transform().setPosition({500, 0, 500});
    // The probe's local position (0, 10, -30) is used as the ray's world origin, even though
    // its parent puts the probe itself far away.
    eng::Object& parent = f.world.createObject("Suporte");
    parent.transform().setPosition({1000, 0, 0});
    eng::Object& probe = f.world.createObject("Sonda", &parent.transform());
    probe.transform().setLocalPosition({0, 10, -30});
    probe.transform().setLocalRotation(eng::fromEuler(0, 30, 0));
    probe.add<raycast>().Aviao.reset(&original);

    // Copies are recognised by a name that begins with the original's; the original itself is left
    // out by its address.
    auto copies = [&] {
        std::vector<eng::Object*> all;
        f.world.allObjects(all);
        int n = 0;
        for (eng::Object* o : all)
            if (o->name().rfind("Marcador", 0) == 0 && o != &original) ++n;
        return n;
    };
    f.frames(3);
    EXPECT_EQ(copies(), 0) << "the ground under it is not an airport";
    // The ray does hit the runway, so it is the missing tag that prevents the copies, not a miss.
    EXPECT_EQ(raycast::hit.object(), &runway);
    runway.setTag("aeroporto");
    f.frames(3);
    EXPECT_EQ(copies(), 3);
    std::vector<eng::Object*> all;
    f.world.allObjects(all);
    for (eng::Object* o : all)
        if (o->name().rfind("Marcador", 0) == 0 && o != &original) {
            EXPECT_NEAR(o->transform().position().y, 0.5f, 1e-3f) << "at the hit point";
            // The parent is not rotated, so the probe's local yaw of 30 is also the rotation
            // expected in the world.
            EXPECT_NEAR(eng::angleBetween(o->transform().rotation(), eng::fromEuler(0, 30, 0)), 0, 0.01f);
        }
    runway.setLayer(2);   // the layer that rays skip unless told
    // Earlier copies stay in the world: 3 from before plus 2 new frames make 5.
    f.frames(2);
    EXPECT_EQ(copies(), 5) << "the probe sees every layer";
}

TEST_F(Airframe, WheelTorqueComesWithTheThrottleAndStays) {
    eng::WheelCollider& wheel = *f.world.find("RodaDireita")->get<eng::WheelCollider>();
    auto& controller = *f.world.find("RodaDireita")->get<WheelController>();
    // Changing the controller's torque must not reach the wheel collider by itself; only the
    // pilot's key passes it on, and releasing the key does not reset it.
    controller.torque = 40;
    f.seconds(0.5f);
    EXPECT_EQ(wheel.motorTorque(), 0) << "the scene's torque until the pilot drives";
    f.keyDown(Key::S);
    f.step();
    EXPECT_EQ(wheel.motorTorque(), 40);
    f.keyUp(Key::S);
    f.seconds(0.5f);
    EXPECT_EQ(wheel.motorTorque(), 40) << "nothing takes it back";
}

TEST_F(Airframe, WheelModelsFollowTheirColliders) {
    f.seconds(0.5f);
    eng::WheelCollider& wheel = *f.world.find("RodaFrente")->get<eng::WheelCollider>();
    eng::Transform& mesh = f.world.find("RodaFrente/Malha")->transform();
    f.step();
    Vec3 p;
    eng::Quat q;
    wheel.getWorldPose(p, q);
    // The model got the pose at the start of the step; the body has moved a little since.
    EXPECT_NEAR(eng::distance(mesh.position(), p), 0, 0.02f);
    f.place({0, 50, 0}, {});
    // The model takes its pose at the start of a step, so the first step brings the wheels into
    // the air and the second shows the model there.
    f.steps(2);
    wheel.getWorldPose(p, q);
    // The vertical distance from the fuselage down to the wheel model, expected to be 1.6 with the
    // suspension fully extended.
    float hang = eng::dot(f.fuselage() - mesh.position(), eng::Vec3::up());
    EXPECT_NEAR(hang, 0.5f + 0.8f + 0.3f, 0.05f) << "in the air the suspension hangs fully out";
}

}  // namespace

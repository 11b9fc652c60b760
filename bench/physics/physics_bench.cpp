// One physics step of a level-sized world (about 300 static colliders, 30 bodies, a
// wheeled aircraft with 3 wheels casting 7 rays) through our layer, and the same world
// stepped with Bullet directly; plus heap allocations per steady-state step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "raw_bullet_world.h"
#include "support/alloc_counter.h"
#include "engine/core/physics_system.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

using namespace eng;
using bench::BoxLayout;
using bench::BenchLayout;

namespace {

// Builds one generated level twice, once as scene objects behind our physics interface and once as
// a plain Bullet world, and times a step of each. The layout is plain data from a fixed random
// seed, so both worlds start from equal boxes, wheels and rays. Each benchmark builds its world,
// runs the warm-up, takes an allocation snapshot and only then enters the timed loop. The
// allocation counts are differences from that snapshot, and Bullet's share depends on the hook
// main installs before the benchmarks run.
constexpr float kStep = 0.02f;
constexpr int kWarmUp = 250;   // the crates settle and fall asleep, contacts exist

// The state wraps modulo 2^32 and the top 24 bits become a fraction from 0 up to just below 1,
// which a float holds exactly. From seed 12345 the first fraction is about 0.0204, so next(8, 100)
// gives about 9.88. Adding, removing or reordering a draw shifts every value after it.
struct Random {
    uint32_t s = 12345;
    float next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(s >> 8) / float(1u << 24);
    }
};

BenchLayout level() {
    BenchLayout s;
    s.ground.shape = MeshDesc::Shape::Terrain;
    s.ground.size = {240, 1, 1800};
    s.ground.resolution = 64;
    s.ground.hills = {Hill{-60, 300, 25, 40}, Hill{70, 900, 30, 50}, Hill{-80, 1400, 20, 30}};
    Random r;
    // Trees and buildings beside the course, rings and pickups on it.
    for (int i = 0; i < 250; ++i) {
        float side = i % 2 ? 1.f : -1.f;
        BoxLayout b;
        // Braces evaluate left to right, so x is drawn before z. The y of 2 is a placeholder,
        // replaced below once the height is known.
        b.position = {side * r.next(8, 100), 2, r.next(0, 1700)};
        b.size = {r.next(1, 8), r.next(2, 12), r.next(1, 8)};
        // Half the height puts the bottom face at y = 0: a box 10 high is centred at 5.
        b.position.y = b.size.y * 0.5f;
        b.rotation = angleAxis(r.next(0, 90), Vec3::up());
        s.statics.push_back(b);
    }
    for (int i = 0; i < 49; ++i) {
        BoxLayout b;
        // The 49 triggers stand 34 apart, from z = 30 to z = 1662. With the 250 boxes above and
        // the ground they make 300 static colliders.
        b.position = {0, r.next(1, 3), 30.f + float(i) * 34};
        b.size = {4, 4, 1};
        b.trigger = true;
        s.statics.push_back(b);
    }
    // Kinematic trees that break loose when hit, and crates resting by the runway.
    for (int i = 0; i < 20; ++i) {
        BoxLayout b;
        b.position = {(i % 2 ? 1.f : -1.f) * r.next(6, 12), 3, r.next(20, 1000)};
        b.size = {0.6f, 6, 0.6f};
        b.mass = 10;
        b.kinematic = true;
        s.bodies.push_back(b);
    }
    for (int i = 0; i < 9; ++i) {
        BoxLayout b;
        // i / 3 is the layer and i % 3 the place along z, while x changes side with each i. Crate
        // 1 is at (5, 0.51, 13), crate 4 at (-5, 1.51, 13) and crate 7 at (5, 2.51, 13), so the
        // upper layers start in the air and drop during the warm-up.
        b.position = {(i % 2 ? 1.f : -1.f) * 5, 0.51f + float(i / 3), 10.f + float(i % 3) * 3};
        b.size = {1, 1, 1};
        b.mass = 20;
        s.bodies.push_back(b);
    }
    s.vehiclePosition = {0, 1.4f, 0};
    // Wheel centres start at 1.4 - 0.6 = 0.8, while suspension and radius reach 0.4 + 0.35 = 0.75
    // down, so the vehicle begins 5 cm clear of y = 0 and drops onto its springs.
    s.wheels = {{{0, -0.6f, 1.5f}, 0.35f, 0.4f, 35000, 4500, 50},
                {{-1, -0.6f, -0.6f}, 0.35f, 0.4f, 35000, 4500, 50},
                {{1, -0.6f, -0.6f}, 0.35f, 0.4f, 35000, 4500, 50}};
    // Every origin lies 0.1 outside the fuselage box, whose half size is 0.5 by 0.5 by 2, so that
    // a ray does not begin inside the vehicle. Change these together with the fuselage size.
    s.rays = {{{0, 0.6f, 0}, {0, 1, 0}, 10, 11},     {{0, 0.3f, 2.1f}, {0, 0, 1}, 30, 11},
              {{0, 0, 2.1f}, {0, 0, 1}, 40, 11},     {{0, -0.3f, 2.1f}, {0, 0, 1}, 30, 11},
              {{0, -0.6f, 0}, {0, -1, 0}, 10000, 11}, {{0, -0.6f, 0}, {0, -1, 0}, 10000, kDefaultRaycastMask},
              {{0, -0.6f, -1}, {0, -1, 0}, 10000, 11}};
    return s;
}

// The same level as scene objects with our components.
struct LayerWorld {
    // Must stay declared before physics, which is initialised from it.
    World world;
    PhysicsSystem* physics;
    Object* vehicle = nullptr;
    std::vector<bench::RaySpec> rays;

    static WorldServices services() {
        WorldServices s;
        s.physics = [](World& w) { return createBulletPhysics(w); };
        return s;
    }

    explicit LayerWorld(const BenchLayout& layout) : world(services()), physics(world.physicsSystem()), rays(layout.rays) {
        Object& ground = world.createObject("Ground");
        ground.add<TerrainCollider>().setMesh(layout.ground);
        // Runs on through statics and bodies, so no name repeats: Static0 to Static298, then
        // Body299 onwards.
        int n = 0;
        for (const BoxLayout& b : layout.statics) {
            Object& o = world.createObject("Static" + std::to_string(n++));
            o.transform().setPositionAndRotation(b.position, b.rotation);
            auto& box = o.add<BoxCollider>();
            box.setSize(b.size);
            box.setTrigger(b.trigger);
        }
        for (const BoxLayout& b : layout.bodies) {
            Object& o = world.createObject("Body" + std::to_string(n++));
            o.transform().setPositionAndRotation(b.position, b.rotation);
            auto& rb = o.add<RigidBody>();
            rb.setMass(b.mass);
            rb.setKinematic(b.kinematic);
            o.add<BoxCollider>().setSize(b.size);
        }
        Object& v = world.createObject("Vehicle");
        vehicle = &v;
        v.transform().setPosition(layout.vehiclePosition);
        v.add<RigidBody>().setMass(layout.vehicleMass);
        v.add<BoxCollider>().setSize(layout.fuselage);
        // A child with a collider but no RigidBody of its own. The plain world has the same box at
        // the same 0.3 offset inside its compound chassis.
        Object& wing = world.createObject("Wing", &v.transform());
        wing.transform().setLocalPosition({0, 0.3f, 0});
        wing.add<BoxCollider>().setSize(layout.wing);
        for (const auto& ws : layout.wheels) {
            Object& o = world.createObject("Wheel", &v.transform());
            o.transform().setLocalPosition(ws.center);
            auto& w = o.add<WheelCollider>();
            w.setRadius(ws.radius);
            w.setSuspensionDistance(ws.suspension);
            w.setSpring(ws.spring);
            w.setDamper(ws.damper);
            w.setMotorTorque(ws.motorTorque);
        }
    }

    int step() {
        int hits = 0;
        Transform& t = vehicle->transform();
        // Rays go before the simulation, as in RawBulletWorld::step, so they see the pose the last
        // step left. Only the origin follows the vehicle's frame; the direction stays in world
        // axes.
        for (const auto& r : rays) {
            RaycastHit hit;
            hits += world.physics().raycast(t.transformPoint(r.origin), r.direction, hit, r.length, r.mask);
        }
        physics->step(kStep);
        physics->deliverEvents();
        return hits;
    }
};

// Constructing one is the reading: the member initialisers sample both counters at that moment.
struct Allocations {
    long long ours = fg::allocationCount();      // operator new
    long long bullet = bench::bulletAllocations();     // Bullet's own allocator
};

void reportAllocations(benchmark::State& state, const Allocations& before) {
    // Read first, so that nothing the report allocates is counted. 6000 more calls over 3000
    // iterations would show as 2 per step.
    Allocations after;
    double steps = double(state.iterations());
    state.counters["new_per_step"] = benchmark::Counter(double(after.ours - before.ours) / steps);
    state.counters["bullet_allocs_per_step"] = benchmark::Counter(double(after.bullet - before.bullet) / steps);
}

void BM_StepThroughOurLayer(benchmark::State& state) {
    debugLog().setEcho(nullptr);
    LayerWorld w(level());
    for (int i = 0; i < kWarmUp; ++i) w.step();
    // Taken after the warm-up, which leaves out building the world and the first growth of its
    // buffers.
    Allocations before;
    for (auto _ : state) benchmark::DoNotOptimize(w.step());
    reportAllocations(state, before);
    state.counters["vehicle_z"] = w.vehicle->transform().position().z;
}

void BM_StepBulletDirectly(benchmark::State& state) {
    bench::RawBulletWorld w(level());
    for (int i = 0; i < kWarmUp; ++i) w.step(kStep);
    Allocations before;
    for (auto _ : state) {
        w.step(kStep);
        benchmark::DoNotOptimize(w.rayHits());
    }
    reportAllocations(state, before);
    state.counters["vehicle_z"] = w.vehiclePosition().z;
}

// A fixed number of steps, so both worlds cover the same stretch of the course.
BENCHMARK(BM_StepThroughOurLayer)->Iterations(3000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
// Each repetition calls the function again and so starts from a newly built level: 250 warm-up
// steps are 5 simulated seconds, and the 3000 timed ones are 60 more.
BENCHMARK(BM_StepBulletDirectly)->Iterations(3000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before any world exists, or Bullet's earlier allocations go uncounted. This call
    // is why the program has its own main.
    bench::countBulletAllocations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

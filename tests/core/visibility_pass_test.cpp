// The visibility pass over a crowd of listened renderers, against a model that tests
// every world box against the cameras, one by one in registration order: still, spinning
// in place (some under a stretched holder), wandering, switched off and on, destroyed and
// made anew, some with listeners that move or remesh a later renderer when told, two
// cameras flying about. Frame after frame the pass must say and tell exactly what the
// model does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/mesh.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/world.h"

namespace {

struct Heard {
    int id;
    bool visible;
    bool operator==(const Heard&) const = default;
};
std::vector<Heard> heard;

class Watcher : public eng::Component {
public:
    int id = 0;
    // When told it is seen, moves (or remeshes) this one, registered later.
    eng::Object* partner = nullptr;
    bool remesh = false;
    void onVisible() override {
        heard.push_back({id, true});
        if (!partner) return;
        if (remesh) {
            eng::MeshDesc d = partner->get<eng::MeshRenderer>()->mesh();
            d.size = d.size * 1.5f;
            partner->get<eng::MeshRenderer>()->setMesh(d);
        } else {
            partner->transform().setPosition(partner->transform().position() + eng::Vec3{9, 0, 3});
        }
    }
    void onInvisible() override { heard.push_back({id, false}); }
};

}  // namespace

FG_SCRIPT(Watcher) {}

namespace {

void PrintTo(const Heard& h, std::ostream* os) { *os << h.id << (h.visible ? "+" : "-"); }

enum class Kind { Still, Spinning, SpinningUnderHolder, Wandering, Blinking, Renewed };

struct Thing {
    Kind kind;
    eng::Object* holder = nullptr;   // the root object
    eng::Object* part = nullptr;     // the object drawn and listened to
    eng::Vec3 velocity;
    int id = 0;
    uint64_t order = 0;   // when it was last registered
    bool known = false, seen = false;
};

struct VisibilityPass : ::testing::Test {
    VisibilityPass() : world(eng::WorldServices{}) {
        eng::debugLog().setEcho(nullptr);
        heard.clear();
    }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    eng::Vec3 somewhere() { return {uniform(-300, 300), uniform(-60, 60), uniform(-300, 300)}; }

    void make(Thing& t) {
        auto& holder = world.createObject("holder");
        holder.transform().setPosition(somewhere());
        holder.transform().setEulerAngles({uniform(0, 360), uniform(0, 360), 0});
        eng::Object* part = &holder;
        if (t.kind == Kind::SpinningUnderHolder) {
            holder.transform().setLocalScale({uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 3)});
            part = &world.createObject("part", &holder.transform());
            part->transform().setLocalPosition({uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)});
        }
        eng::MeshDesc d;
        if (t.id % 7 == 3) {
            d.shape = eng::MeshDesc::Shape::Terrain;
            d.size = {uniform(10, 60), 0, uniform(10, 60)};
            d.resolution = 8;
            d.hills = {eng::Hill{0, 0, uniform(2, 30), 8}};
        } else {
            d.shape = eng::MeshDesc::Shape::Box;
            d.size = {uniform(0.5f, 20), uniform(0.5f, 20), uniform(0.5f, 20)};
        }
        part->transform().setLocalScale({uniform(0.3f, 2), uniform(0.3f, 2), uniform(0.3f, 2)});
        part->add<eng::MeshRenderer>().setMesh(d);
        part->add<Watcher>().id = t.id;
        t.holder = &holder;
        t.part = part;
        t.velocity = {uniform(-4, 4), uniform(-1, 1), uniform(-4, 4)};
        t.order = ++registrations;
        t.known = false;
    }

    const eng::Bounds& localBounds(const Thing& t, const eng::MeshDesc& m) {
        auto it = meshes.find(t.id);
        if (it == meshes.end() || !(it->second.first == m)) {
            const eng::Bounds b = m.shape == eng::MeshDesc::Shape::Terrain ? eng::terrainBounds(m) : eng::buildMesh(m)->bounds;
            it = meshes.insert_or_assign(t.id, std::make_pair(m, b)).first;
        }
        return it->second.second;
    }

    // The model: each listened renderer in registration order, its world box built afresh.
    std::vector<Heard> expected() {
        std::vector<Thing*> order;
        for (Thing& t : things)
            if (t.part->activeInHierarchy()) order.push_back(&t);
        std::sort(order.begin(), order.end(), [](const Thing* a, const Thing* b) { return a->order < b->order; });
        std::vector<Heard> out;
        for (Thing* t : order) {
            const eng::MeshRenderer& r = *t->part->get<eng::MeshRenderer>();
            const bool now = world.seenAtLastPass(localBounds(*t, r.mesh()).transformed(r.transform().localToWorld()));
            EXPECT_EQ(r.isVisible(), now) << "thing " << t->id;
            if (!t->known || now != t->seen) out.push_back({t->id, now});
            t->known = true;
            t->seen = now;
        }
        return out;
    }

    eng::World world;
    std::mt19937 rng{20261225};
    std::vector<Thing> things;
    uint64_t registrations = 0;
    std::unordered_map<int, std::pair<eng::MeshDesc, eng::Bounds>> meshes;
};

TEST_F(VisibilityPass, SaysAndTellsWhatEachBoxAgainstTheCamerasSays) {
    auto& eye = world.createObject("eye");
    eye.add<eng::Camera>().farClip = 250;
    auto& corner = world.createObject("corner");
    auto& small = corner.add<eng::Camera>();
    small.viewportPosition = {0.7f, 0.7f};
    small.viewportSize = {0.3f, 0.3f};
    small.aspect = 1.6f;
    small.farClip = 120;

    const Kind kinds[] = {Kind::Still,     Kind::Still,    Kind::Spinning, Kind::SpinningUnderHolder,
                          Kind::Wandering, Kind::Blinking, Kind::Renewed};
    for (int i = 0; i < 280; ++i) {
        things.push_back({kinds[size_t(i) % std::size(kinds)]});
        things.back().id = i;
    }
    for (Thing& t : things) make(t);
    // Listeners that act on a later, steady renderer: its answer must follow.
    for (size_t i = 0; i + 7 < things.size(); i += 21) {
        // Both still ones: never registered again, so the partner stays the later one.
        ASSERT_EQ(things[i].kind, Kind::Still);
        ASSERT_EQ(things[i + 7].kind, Kind::Still);
        auto* w = things[i].part->get<Watcher>();
        w->partner = things[i + 7].part;
        w->remesh = i % 2 == 0;
    }
    // One far beyond any sum's reach, and one huge.
    things[14].holder->transform().setPosition({3e30f, 0, 0});
    things[21].part->transform().setLocalScale({1e12f, 1e12f, 1e12f});

    int told = 0;
    for (int frame = 0; frame < 900; ++frame) {
        SCOPED_TRACE(frame);
        const float s = float(frame) / 60;
        eye.transform().setPositionAndRotation({250 * std::sin(s * 0.4f), 20 * std::sin(s), 250 * std::cos(s * 0.3f)},
                                               eng::fromEuler(10 * std::sin(s * 2), s * 40, 0));
        corner.transform().setPositionAndRotation({0, 30, 0}, eng::fromEuler(20, -s * 70, 0));
        corner.get<eng::Camera>()->setEnabled(frame % 200 < 150);
        for (Thing& t : things) {
            switch (t.kind) {
            case Kind::Spinning:
                t.part->transform().rotate(eng::Vec3{0, 1, 0.3f}, 5.f);
                break;
            case Kind::SpinningUnderHolder:
                t.part->transform().rotate(eng::Vec3{0, 1, 0.3f}, 5.f);
                if (frame % 120 < 30) t.holder->transform().translate(t.velocity, eng::Space::World);
                break;
            case Kind::Wandering:
                if (frame % 90 < 60) t.holder->transform().translate(t.velocity, eng::Space::World);
                break;
            case Kind::Blinking:
                if (uniform(0, 1) < 0.02f) {
                    const bool on = !t.holder->activeSelf();
                    t.holder->setActive(on);
                    if (on) {
                        t.order = ++registrations;
                        t.known = false;
                    }
                }
                break;
            case Kind::Renewed:
                if (uniform(0, 1) < 0.01f) {
                    t.holder->setActive(false);   // gone from this frame's pass already
                    world.destroy(t.holder);
                    make(t);
                }
                break;
            case Kind::Still:
                break;
            }
        }
        heard.clear();
        world.frame(0.001);
        const std::vector<Heard> want = expected();
        ASSERT_EQ(heard, want);
        told += int(heard.size());
    }
    EXPECT_GT(told, 1000) << "edges crossed all through";
}

}  // namespace

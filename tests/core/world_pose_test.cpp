// A transform's world position and rotation, read again after every kind of change to it
// or to anything above it, are what its parents' matrices and turns make of it, bit for bit;
// also when only some of it (or nothing) was read between the changes.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "support/alloc_counter.h"

namespace {

using eng::Mat4;
using eng::Quat;
using eng::Transform;
using eng::Vec3;

std::array<uint32_t, 3> bits(Vec3 v) {
    return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)};
}
std::array<uint32_t, 4> bits(Quat q) {
    return {std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(q.z),
            std::bit_cast<uint32_t>(q.w)};
}

// The chain from the root down, composed as the engine composes a pose.
Mat4 matrixOf(const Transform& t) {
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? matrixOf(*t.parent()) * local : local;
}
Quat turnOf(const Transform& t) {
    Quat q = t.localRotation();
    for (const Transform* p = t.parent(); p; p = p->parent()) q = p->localRotation() * q;
    return q;
}

TEST(WorldPose, ReadAfterEveryChangeAboveOrAtTheTransform) {
    eng::debugLog().setEcho(nullptr);
    eng::World world{eng::WorldServices{}};
    Transform& root = world.createObject("Root").transform();
    Transform& mid = world.createObject("Mid", &root).transform();
    Transform& leaf = world.createObject("Leaf", &mid).transform();
    Transform& other = world.createObject("Other").transform();
    mid.setLocalPosition({1, 2, 3});
    leaf.setLocalPosition({0.5f, -1, 4});
    other.setPosition({-7, 3, 11});

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"nothing yet", [] {}},
        {"the root moves", [&] { root.setPosition({10, -3, 250}); }},
        {"the root turns", [&] { root.setRotation(eng::fromEuler(10, 35, -5)); }},
        {"the middle one is stretched", [&] { mid.setLocalScale({2, 0.5f, 3}); }},
        {"the middle one turns", [&] { mid.setLocalRotation(eng::angleAxis(70, Vec3{1, 1, 0})); }},
        {"the leaf moves", [&] { leaf.setLocalPosition({-2, 0.25f, 9}); }},
        {"the leaf turns in place", [&] { leaf.rotate(Vec3::up(), 17); }},
        {"the leaf is set in world space", [&] { leaf.setPositionAndRotation({3, 4, 5}, eng::fromEuler(0, 90, 0)); }},
        {"the leaf changes parent", [&] { leaf.setParent(&other); }},
        {"its new parent turns", [&] { other.rotate(Vec3::forward(), 33, eng::Space::World); }},
        {"the old parents move on", [&] { root.translate({0, 0, 40}); }},
        {"the leaf goes back", [&] { leaf.setParent(&mid, false); }},
        {"the root moves again", [&] { root.setPosition({-1, 0, 1}); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        // Twice: once as worked out, once as kept.
        for (int read = 0; read < 2; ++read) {
            for (const Transform* t : {&mid, &leaf}) {
                SCOPED_TRACE(t->object().name());
                const Mat4 m = matrixOf(*t);
                EXPECT_EQ(bits(t->position()), bits(Vec3{m.m[12], m.m[13], m.m[14]}));
                EXPECT_EQ(bits(t->rotation()), bits(turnOf(*t)));
            }
        }
        // The matrix itself, once built, agrees with what was read before it.
        const Mat4& built = leaf.localToWorld();
        EXPECT_EQ(bits(leaf.position()), bits(Vec3{built.m[12], built.m[13], built.m[14]}));
    }
}

// Poses nobody reads are left dirty and changes stop there; whatever was read before (a
// turn alone, a version alone, a parent's matrix alone) must not keep a stale copy.
TEST(WorldPose, PartlyReadBeforeTheChangesAbove) {
    eng::debugLog().setEcho(nullptr);
    struct Chain {
        Transform *root, *mid, *leaf, *other;
    };
    struct Case {
        const char* what;
        std::function<void(Chain&)> read;     // before the changes
        std::function<void(Chain&)> change;
    };
    auto moveRoot = [](Chain& c) { c.root->setPosition({10, -3, 250}); };
    auto turnRoot = [](Chain& c) { c.root->rotate(Vec3::up(), 35, eng::Space::World); };
    const Case cases[] = {
        {"nothing read, the root moves", [](Chain&) {}, moveRoot},
        {"the leaf's position read, the root moves", [](Chain& c) { c.leaf->position(); }, moveRoot},
        {"the leaf's turn read alone, the root turns", [](Chain& c) { c.leaf->rotation(); }, turnRoot},
        {"the leaf's version read alone, the root turns", [](Chain& c) { c.leaf->poseVersion(); }, turnRoot},
        {"the middle one's matrix read, the root turns", [](Chain& c) { c.mid->localToWorld(); }, turnRoot},
        {"the leaf's turn read, the middle one turns, then the root",
         [](Chain& c) { c.leaf->rotation(); },
         [](Chain& c) {
             c.mid->rotate(Vec3::forward(), 20);
             c.root->setPosition({0, 5, 0});
         }},
        {"the leaf's matrix read, the root moves twice unread in between",
         [](Chain& c) { c.leaf->localToWorld(); },
         [](Chain& c) {
             c.root->setPosition({1, 1, 1});
             c.root->rotate(Vec3::right(), 12);
         }},
        {"the leaf's turn read, it changes parent, its new parent turns",
         [](Chain& c) { c.leaf->rotation(); },
         [](Chain& c) {
             c.leaf->setParent(c.other);
             c.other->rotate(Vec3::up(), 50);
         }},
        {"the leaf's position read, it changes parent unread, the old root moves",
         [](Chain& c) { c.leaf->position(); },
         [](Chain& c) {
             c.other->localToWorld();
             c.leaf->setParent(c.other, false);
             c.root->setPosition({4, 4, 4});
             c.other->setPosition({-9, 0, 2});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        eng::World world{eng::WorldServices{}};
        Chain c;
        c.root = &world.createObject("Root").transform();
        c.mid = &world.createObject("Mid", c.root).transform();
        c.leaf = &world.createObject("Leaf", c.mid).transform();
        c.other = &world.createObject("Other").transform();
        c.root->setRotation(eng::fromEuler(5, 10, 0));
        c.mid->setLocalPosition({1, 2, 3});
        c.mid->setLocalScale({2, 1, 0.5f});
        c.leaf->setLocalPosition({0.5f, -1, 4});
        c.leaf->setLocalRotation(eng::angleAxis(30, Vec3{0, 1, 1}));
        c.other->setPosition({-7, 3, 11});
        k.read(c);
        const uint64_t before = c.leaf->poseVersion();
        k.change(c);
        EXPECT_NE(c.leaf->poseVersion(), before) << "a change above shows in the version";
        const Mat4 m = matrixOf(*c.leaf);
        EXPECT_EQ(bits(c.leaf->rotation()), bits(turnOf(*c.leaf)));
        EXPECT_EQ(bits(c.leaf->position()), bits(Vec3{m.m[12], m.m[13], m.m[14]}));
        const Mat4& built = c.leaf->localToWorld();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(built.m[i]), std::bit_cast<uint32_t>(m.m[i])) << i;
        const uint64_t read = c.leaf->poseVersion();
        EXPECT_EQ(c.leaf->poseVersion(), read) << "reading changes nothing";
        c.leaf->root().setPosition({0, 0, 0});
        EXPECT_NE(c.leaf->poseVersion(), read) << "a change after a read shows too";
    }
}

// A turn about world axes gives the bits of the general formula, set the world rotation to
// the turn composed with the current one, whatever the parents: unrotated ones (the fuel
// cans' holders) included, with negative zeros in the pose or in the turn. The pose's
// version and its children follow the turn in every case.
TEST(WorldPose, AWorldTurnIsTheWorldRotationComposedWithItBitForBit) {
    eng::debugLog().setEcho(nullptr);
    struct Case {
        const char* what;
        int depth;            // unrotated parents above the turned one
        Quat parentTurn;      // the top parent's own rotation
        Quat local;           // the turned one's rotation before
        Quat turn;
    };
    const Quat id = Quat::identity();
    const Case cases[] = {
        {"no parent", 0, id, eng::angleAxis(30, Vec3::up()), eng::angleAxis(2, Vec3::up())},
        {"one unrotated parent", 1, id, eng::angleAxis(30, Vec3::up()), eng::angleAxis(2, Vec3::up())},
        {"two unrotated parents, a can's spin", 2, id, eng::angleAxis(358, Vec3::up()), eng::angleAxis(2, Vec3::up())},
        {"two unrotated parents, a skewed turn", 2, id, eng::fromEuler(10, 20, 30), eng::angleAxis(-7, Vec3{1, 2, 0.5f})},
        {"unrotated parents, a turn back", 2, id, id, eng::angleAxis(-2, Vec3::up())},
        {"unrotated parents, a negative zero in the pose", 2, id, Quat{-0.f, 0.6f, 0, 0.8f}, eng::angleAxis(5, Vec3::up())},
        {"unrotated parents, a half turn with a negative zero w", 2, id, id, Quat{0, 0, 1, -0.f}},
        {"unrotated parents, a turn giving a negative zero", 1, id, Quat{0, 0, 0, 1}, Quat{0, -0.f, -0.6f, -0.8f}},
        {"a parent turned by a negative zero", 1, Quat{-0.f, 0, 0, 1}, eng::angleAxis(30, Vec3::up()), Quat{0, 0, 1, -0.f}},
        {"a rotated parent", 2, eng::fromEuler(0, 90, 0), eng::angleAxis(30, Vec3::up()), eng::angleAxis(2, Vec3::up())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World world{eng::WorldServices{}};
        // Twins: one turned by rotate, one by the formula.
        Transform* turned[2];
        Transform* kid[2];
        for (int i = 0; i < 2; ++i) {
            Transform* parent = nullptr;
            for (int d = 0; d < c.depth; ++d) {
                Transform& p = world.createObject("Holder", parent).transform();
                p.setLocalPosition({1.5f * float(d + 1), 12, 640});
                if (d == 0) p.setLocalRotation(c.parentTurn);
                parent = &p;
            }
            turned[i] = &world.createObject("Turned", parent).transform();
            turned[i]->setLocalRotation(c.local);
            kid[i] = &world.createObject("Rib", turned[i]).transform();
            kid[i]->setLocalPosition({0.4f, 1.1f, 0.25f});
        }
        for (int step = 0; step < 3; ++step) {
            const uint64_t before[2] = {turned[0]->poseVersion(), kid[0]->poseVersion()};
            const Vec3 kidBefore = kid[0]->position();
            turned[0]->rotate(c.turn, eng::Space::World);
            turned[1]->setRotation(c.turn * turned[1]->rotation());
            EXPECT_EQ(bits(turned[0]->localRotation()), bits(turned[1]->localRotation()));
            EXPECT_EQ(bits(turned[0]->rotation()), bits(turned[1]->rotation()));
            EXPECT_EQ(bits(kid[0]->position()), bits(kid[1]->position()));
            EXPECT_EQ(bits(kid[0]->rotation()), bits(kid[1]->rotation()));
            EXPECT_NE(turned[0]->poseVersion(), before[0]);
            EXPECT_NE(kid[0]->poseVersion(), before[1]);
            EXPECT_NE(bits(kid[0]->position()), bits(kidBefore)) << "the rib goes round";
        }
        // The axis-and-angle form is the same turn.
        if (c.turn == eng::angleAxis(2, Vec3::up())) {
            turned[0]->rotate(Vec3::up(), 2, eng::Space::World);
            turned[1]->rotate(c.turn, eng::Space::World);
            EXPECT_EQ(bits(turned[0]->localRotation()), bits(turned[1]->localRotation()));
        }
    }
}

// A spinner's turn looked up from the poses recorded before gives, turn after turn, the
// bits, versions and child poses that turning it by rotate gives: long enough to come round
// (the record closes after a few hundred turns), when the turn, the pose or the parents
// change on the way, and for a second spinner alike that starts later on the same record.
TEST(WorldPose, ASteadySpinTurnsAsRotateDoesBitForBit) {
    eng::debugLog().setEcho(nullptr);
    struct Twin {
        Transform *top, *holder, *turned, *part, *other, *late;
    };
    struct Case {
        const char* what;
        eng::Space space;
        int depth;                  // parents above the turned one
        Quat start;
        int turns;
        std::function<float(int)> degrees;          // of each turn
        std::function<void(Twin&, int)> between;    // before each turn
    };
    auto steady = [](float d) { return [d](int) { return d; }; };
    const Case cases[] = {
        {"a can: world axes, two unrotated parents", eng::Space::World, 2, Quat::identity(), 2000, steady(2), {}},
        {"a coin: own axes", eng::Space::Self, 2, eng::fromEuler(90, 0, 0), 2000, steady(2), {}},
        {"world axes at the top", eng::Space::World, 0, Quat::identity(), 1200, steady(3), {}},
        {"a 1 degree spin", eng::Space::World, 1, Quat::identity(), 3000, steady(1), {}},
        {"a slow spin that repeats only after the record is full", eng::Space::Self, 1, Quat::identity(), 9000,
         steady(0.5f), {}},
        {"a negative zero in the pose, a half turn", eng::Space::World, 2, Quat{-0.f, 0.6f, 0, 0.8f}, 40,
         steady(180), {}},
        {"the rate changes now and then", eng::Space::World, 2, Quat::identity(), 2000,
         [](int i) { return i < 900 ? 2.f : (i < 1300 ? -2.f : 2.f); }, {}},
        {"the pose is set elsewhere after it came round", eng::Space::World, 2, Quat::identity(), 2000, steady(2),
         [](Twin& t, int i) {
             if (i == 1500) t.turned->setLocalRotation(eng::fromEuler(0, 45, 0));
         }},
        {"a parent turns for a while, then is set back", eng::Space::World, 2, Quat::identity(), 2000, steady(2),
         [](Twin& t, int i) {
             if (i >= 1000 && i < 1100) t.holder->rotate(Vec3::forward(), 1);
             if (i == 1100) t.holder->setLocalRotation(Quat::identity());
         }},
        {"it goes under another parent, and back", eng::Space::World, 2, Quat::identity(), 2000, steady(2),
         [](Twin& t, int i) {
             if (i == 1000) t.turned->setParent(t.other, false);
             if (i == 1200) t.turned->setParent(t.holder, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World world{eng::WorldServices{}};
        // Twins: [0] turned by the spin, [1] by rotate.
        Twin twin[2];
        for (Twin& t : twin) {
            Transform* parent = nullptr;
            t.top = t.holder = nullptr;
            for (int d = 0; d < c.depth; ++d) {
                Transform& p = world.createObject(d ? "Galao" : "Galoes", parent).transform();
                p.setLocalPosition({0, 12.f * float(d), 640.f * float(d)});
                (d ? t.holder : t.top) = &p;
                parent = &p;
            }
            if (!t.holder) t.holder = t.top;
            t.turned = &world.createObject("Lata", parent).transform();
            t.turned->setLocalRotation(c.start);
            t.part = &world.createObject("Alca", t.turned).transform();
            t.part->setLocalPosition({-0.25f, 1.15f, 0});
            t.other = &world.createObject("Other").transform();
            t.other->setRotation(eng::fromEuler(0, 30, 0));
            // A second spinner alike that starts turning later, on what the first recorded.
            t.late = &world.createObject("Lata", parent).transform();
            t.late->setLocalRotation(c.start);
        }
        eng::SteadySpin spin, lateSpin;
        int differ = 0;
        for (int i = 0; i < c.turns && differ < 3; ++i) {
            if (c.between)
                for (Twin& t : twin) c.between(t, i);
            const float d = c.degrees(i);
            const uint64_t before = twin[0].part->poseVersion();
            spin.turn(*twin[0].turned, Vec3::up(), d, c.space);
            twin[1].turned->rotate(eng::angleAxis(d, Vec3::up()), c.space);
            if (i >= c.turns / 3) {
                lateSpin.turn(*twin[0].late, Vec3::up(), d, c.space);
                twin[1].late->rotate(eng::angleAxis(d, Vec3::up()), c.space);
                if (bits(twin[0].late->localRotation()) != bits(twin[1].late->localRotation()))
                    ++differ, ADD_FAILURE() << "turn " << i << " of the later one";
            }
            if (twin[0].part->poseVersion() == before) ++differ, ADD_FAILURE() << "turn " << i << ": no new version";
            // Read every other turn only, as a prop seen now and then.
            if (i % 2) continue;
            if (bits(twin[0].turned->localRotation()) != bits(twin[1].turned->localRotation()) ||
                bits(twin[0].part->position()) != bits(twin[1].part->position()) ||
                bits(twin[0].part->rotation()) != bits(twin[1].part->rotation()))
                ++differ, ADD_FAILURE() << "turn " << i;
        }
    }
}

// Once a spinner's record has come round, or filled up without a repeat, its turns
// allocate nothing, frame after frame.
TEST(WorldPose, ASteadySpinAllocatesNothingOnceItsRecordIsMadeOrFull) {
    eng::debugLog().setEcho(nullptr);
    for (float degrees : {2.f, 70.f / 60.f}) {   // the second repeats every 4,320 turns
        SCOPED_TRACE(degrees);
        eng::World world{eng::WorldServices{}};
        Transform& holder = world.createObject("Galao").transform();
        Transform& can = world.createObject("Lata", &holder).transform();
        eng::SteadySpin spin;
        for (int i = 0; i < 10000; ++i) spin.turn(can, Vec3::up(), degrees, eng::Space::World);
        const long long before = fg::allocationCount();
        for (int i = 0; i < 20000; ++i) spin.turn(can, Vec3::up(), degrees, eng::Space::World);
        EXPECT_EQ(fg::allocationCount() - before, 0);
    }
}

// Placing a transform in world space with its parent's inverse kept gives the local
// position setPosition gives, while the parent stands and after it or anything above it
// moves, turns or stretches, or the transform changes parent.
TEST(WorldPose, APositionSetWithAKeptInverseIsSetPositionsBitForBit) {
    eng::debugLog().setEcho(nullptr);
    eng::World world{eng::WorldServices{}};
    Transform* kid[2];
    Transform *top[2], *holder[2], *other[2], *fresh[2];
    for (int i = 0; i < 2; ++i) {
        top[i] = &world.createObject("Nuvens").transform();
        holder[i] = &world.createObject("Grupo", top[i]).transform();
        holder[i]->setLocalPosition({-95, 56.15f, -90});
        other[i] = &world.createObject("Outro").transform();
        other[i]->setPosition({3, 4, 5});
        other[i]->setRotation(eng::fromEuler(0, 30, 10));
        kid[i] = &world.createObject("Nuvem", holder[i]).transform();
        // Never changed since it was made, as the holder so far: both on their first version.
        fresh[i] = &world.createObject("Novo").transform();
        fresh[i]->setLocalPosition({40, -2, 9});
    }
    const std::function<void(int)> changes[] = {
        [](int) {},
        [&](int i) { kid[i]->setParent(fresh[i], false); },
        [&](int i) { kid[i]->setParent(holder[i], false); },
        [&](int i) { top[i]->setPosition({0, 10, 0}); },
        [&](int i) { top[i]->rotate(Vec3::up(), 20); },
        [&](int i) { holder[i]->setLocalScale({2, 1, 0.5f}); },
        [&](int i) { kid[i]->setParent(other[i]); },
        [&](int i) { other[i]->setPosition({-1, 0, 7}); },
        [&](int i) { kid[i]->setParent(nullptr); },
        [&](int i) { kid[i]->setParent(holder[i], false); },
    };
    eng::KeptInverse kept;
    float z = 0;
    for (const auto& change : changes)
        for (int frame = 0; frame < 3; ++frame) {
            change(0);
            change(1);
            const Vec3 target{12.5f, 40.f - z, 300.f + 7.f * z};
            z += 1.25f;
            kid[0]->setPosition(target, kept);
            kid[1]->setPosition(target);
            EXPECT_EQ(bits(kid[0]->localPosition()), bits(kid[1]->localPosition())) << z;
            EXPECT_EQ(bits(kid[0]->position()), bits(kid[1]->position())) << z;
        }
}

}  // namespace

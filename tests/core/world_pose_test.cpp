// A transform's world position and rotation, read again after every kind of change to it
// or to anything above it, are what its parents' matrices and turns make of it, bit for bit.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/world.h"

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

}  // namespace

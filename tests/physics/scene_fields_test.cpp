// Bodies and colliders as scene files make them: classes found by name, fields written
// through the registry while the objects are inactive, then the scene activated.
#include <gtest/gtest.h>


#include "physics_world.h"

using namespace eng;
using physics_test::ContactLog;
using physics_test::PhysicsWorld;

namespace {

struct FieldCase {
    const char* cls;
    const char* field;
    FieldKind kind;
};

TEST(Physics, ScenesNameTheClassesAndFields) {
    const FieldCase cases[] = {
        {"RigidBody", "mass", FieldKind::Float},           {"RigidBody", "drag", FieldKind::Float},
        {"RigidBody", "angularDrag", FieldKind::Float},    {"RigidBody", "useGravity", FieldKind::Bool},
        {"RigidBody", "isKinematic", FieldKind::Bool},     {"RigidBody", "centerOfMass", FieldKind::Vec3},
        {"RigidBody", "maxAngularVelocity", FieldKind::Float},
        {"BoxCollider", "isTrigger", FieldKind::Bool},     {"BoxCollider", "center", FieldKind::Vec3},
        {"BoxCollider", "friction", FieldKind::Float},     {"BoxCollider", "bounciness", FieldKind::Float},
        {"BoxCollider", "size", FieldKind::Vec3},          {"SphereCollider", "radius", FieldKind::Float},
        {"CapsuleCollider", "radius", FieldKind::Float},   {"CapsuleCollider", "height", FieldKind::Float},
        {"CapsuleCollider", "direction", FieldKind::Int},  {"MeshCollider", "convex", FieldKind::Bool},
        {"MeshCollider", "mesh", FieldKind::Mesh},         {"TerrainCollider", "mesh", FieldKind::Mesh},
        {"WheelCollider", "center", FieldKind::Vec3},      {"WheelCollider", "radius", FieldKind::Float},
        {"WheelCollider", "suspensionDistance", FieldKind::Float}, {"WheelCollider", "spring", FieldKind::Float},
        {"WheelCollider", "damper", FieldKind::Float},     {"WheelCollider", "forwardFriction", FieldKind::Float},
        {"WheelCollider", "sidewaysFriction", FieldKind::Float}, {"WheelCollider", "motorTorque", FieldKind::Float},
    };
    PhysicsWorld w;
    for (const FieldCase& c : cases) {
        const ClassInfo* ci = findClass(c.cls);
        // An unknown class ends the test here, before the null pointer is used; a wrong kind
        // further down only records a failure and lets the other cases run.
        ASSERT_NE(ci, nullptr) << c.cls;
        EXPECT_TRUE(ci->builtIn);
        const FieldInfo* f = ci->field(c.field);
        ASSERT_NE(f, nullptr) << c.cls << "." << c.field;
        EXPECT_EQ(f->kind, c.kind) << c.cls << "." << c.field;
    }
    // Scene code can also ask for a base class by name, so the registry has to know the
    // inheritance as well as the concrete classes.
    EXPECT_TRUE(findClass("SphereCollider")->isA("Collider"));
}

// Writes a field the way the scene loader does.
template <class T> void setField(Component& c, const char* name, T value) {
    // The address is untyped and the cast unchecked, so T must be exactly the field's C++ type:
    // 10.f for a float, since a plain 10 would store an int's bits. No setter runs, which leaves
    // the component to pick the value up later. A missing field returns from this helper only, and
    // the calling test goes on.
    const FieldInfo* f = c.classInfo().field(name);
    ASSERT_NE(f, nullptr) << name;
    *static_cast<T*>(f->address(&c)) = value;
}

// Construction order matters: the base builds the world, then root is created in it, then the
// constructor body switches root off. Whatever child() hangs under root is therefore inactive
// until the test activates root.
struct LoadedScene : PhysicsWorld {
    Object& root = world.createObject("Scene");
    // The class pointer is dereferenced at once, so cls must be a registered name.
    Component& add(Object& o, const char* cls) { return o.addComponent(*findClass(cls)); }
    Object& child(const char* name, Vec3 p) {
        Object& o = world.createObject(name, &root.transform());
        o.transform().setPosition(p);
        return o;
    }
    LoadedScene() { root.setActive(false); }
};

TEST(Physics, FieldsWrittenBeforeActivationTakeEffect) {
    LoadedScene s;
    // Centre at -0.5 and height 1 put the floor's top face at y = 0.
    Object& floor = s.child("Floor", {0, -0.5f, 0});
    setField(s.add(floor, "BoxCollider"), "size", Vec3{50, 1, 50});
    // The gate spans y 0.75 to 1.25. The ball starts above it at 3 and ends with its top at 0.5,
    // below the gate, so it must both enter and leave.
    Object& gate = s.child("Gate", {0, 1, 0});
    Component& gateBox = s.add(gate, "BoxCollider");
    setField(gateBox, "isTrigger", true);
    setField(gateBox, "size", Vec3{3, 0.5f, 3});
    auto& gateLog = gate.add<ContactLog>();
    // Half the post's height is 1, so its foot starts 0.01 above the floor.
    Object& post = s.child("Post", {5, 1.01f, 0});
    Component& postBody = s.add(post, "RigidBody");
    setField(postBody, "mass", 10.f);
    // The post reaches only 0.2 from its axis, so a centre of mass 0.6 out along x lies beyond its
    // base and must topple it. With the default centre it would stand.
    setField(postBody, "centerOfMass", Vec3{0.6f, 0.5f, 0});
    setField(s.add(post, "BoxCollider"), "size", Vec3{0.4f, 2, 0.4f});
    Object& ball = s.child("Ball", {0, 3, 0});
    setField(s.add(ball, "SphereCollider"), "radius", 0.25f);
    setField(s.add(ball, "RigidBody"), "mass", 2.f);
    Object& hover = s.child("Hover", {-5, 3, 0});
    setField(s.add(hover, "RigidBody"), "isKinematic", true);
    s.add(hover, "BoxCollider");

    // Everything above was written while inactive; only now do the bodies and colliders come
    // alive, with those values.
    s.root.setActive(true);
    s.steps(100);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f);    // through the gate onto the floor
    EXPECT_EQ(gateLog.count("triggerEnter"), 1);
    EXPECT_EQ(gateLog.count("triggerExit"), 1);
    // An x component above 0.5 means the post leans more than 30 degrees towards +x.
    EXPECT_GT(post.transform().up().x, 0.5f);                    // tipped towards its centre of mass
    EXPECT_EQ(post.get<RigidBody>()->centerOfMass(), Vec3(0.6f, 0.5f, 0));
    EXPECT_FLOAT_EQ(hover.transform().position().y, 3);          // kinematic: stays put
}

TEST(Physics, AWorldWithoutPhysicsLeavesBodiesHarmless) {
    // Empty services hold no physics factory, unlike the ones bulletServices() returns.
    World world{WorldServices{}};
    Object& o = world.createObject("Body");
    auto& rb = o.add<RigidBody>();
    o.add<BoxCollider>().setSize({2, 2, 2});
    auto& wheel = o.add<WheelCollider>();
    rb.addForce({1, 0, 0});
    rb.setVelocity({1, 2, 3});
    // The velocity reads back as set, untouched by the force added before it.
    EXPECT_EQ(rb.velocity(), Vec3(1, 2, 3));
    EXPECT_FALSE(wheel.isGrounded());
    world.frame(0.1);
    // Neither the velocity nor the force moves the object, as nothing integrates them.
    EXPECT_EQ(o.transform().position(), Vec3(0, 0, 0));
    RaycastHit hit;
    // The ray points straight at the 2-unit box around the origin, so a miss means that no
    // collider was registered.
    EXPECT_FALSE(world.physics().raycast({0, 10, 0}, {0, -1, 0}, hit));
}

}  // namespace

namespace {

TEST(Physics, ClearingForgetsEveryBodyAndCollider) {
    PhysicsWorld w;
    w.ground();
    Object& crate = w.object("Crate", {0, 1, 0});
    w.body(crate);
    w.box(crate, {1, 1, 1});
    w.steps(5);
    w.world.physicsSystem()->clear();
    RaycastHit hit;
    // Crate and ground both lie on this ray, so a single miss shows that both are gone.
    EXPECT_FALSE(w.world.physics().raycast({0, 10, 0}, {0, -1, 0}, hit));
    w.steps(5);   // the components stay, without physics
    // Stepping after the clear must not quietly rebuild the body: the component is still attached,
    // but its impl stays null.
    EXPECT_EQ(crate.get<RigidBody>()->impl(), nullptr);
}

}  // namespace

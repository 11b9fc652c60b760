// Rings, the airship's ring and the scoring posts flown through on the fixture course.
#include "course.h"
#include "engine/transform.h"
#include "scoring/Circulo.h"
#include "scoring/CirculoDirigivel.h"

namespace {

using eng::Vec3;

const Vec3 kRing{-6, 12, 0};

TEST(Ring, ScoresFiveOnceAndClosesItsHoleAfterABump) {
    Course c;
    eng::Object& ring = c.at("Circulo");
    auto& body = *ring.get<eng::RigidBody>();
    auto& mesh = *ring.get<eng::MeshCollider>();
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(body.useGravity());
    EXPECT_FALSE(mesh.convex()) << "the hole is open";

    c.flyThrough("CascoAviao", kRing);
    EXPECT_EQ(pontuacao_static::moedas, 5);
    c.flyThrough("CascoAviao", kRing);
    EXPECT_EQ(pontuacao_static::moedas, 5) << "each ring scores once";
    EXPECT_FALSE(mesh.convex()) << "flying through the hole touches nothing";

    // The stone clips the top of the rim and carries on.
    c.start("Pedra", kRing + Vec3{0, 6.4f, -8}, Course::kAhead);
    ASSERT_TRUE(c.stepUntil([&] { return mesh.convex(); }, 120)) << "the hole closes once the contact ends";
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(ring.transform().position(), kRing);
}

TEST(AirshipRing, ScoresOnEveryPassAndFallsAwayWhenHit) {
    Course c;
    eng::Object& ring = c.at("Dirigivel/CirculoDirigivel");
    auto& body = *ring.get<eng::RigidBody>();
    auto& mesh = *ring.get<eng::MeshCollider>();
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(mesh.convex());

    c.flyThrough("CascoAviao", ring.transform().position());
    c.flyThrough("Asa", ring.transform().position());
    c.flyThrough("CascoAviao", ring.transform().position());
    EXPECT_EQ(pontuacao_static::moedas, 10) << "5 for each pass of the hull, nothing for another collider";
    EXPECT_TRUE(body.isKinematic()) << "the hull went through the hole";

    const Vec3 rim = ring.transform().position() + Vec3{0, -7.4f, 0};
    c.start("Pedra", rim - Vec3{0, 0, 8}, Course::kAhead);
    ASSERT_TRUE(c.stepUntil([&] { return !body.isKinematic(); }, 80));
    EXPECT_TRUE(body.useGravity());
    EXPECT_TRUE(mesh.convex());
    const float y = ring.transform().position().y;
    c.seconds(1);
    EXPECT_LT(ring.transform().position().y, y - 2) << "a loose solid falls";
}

TEST(Posts, ScoreByTheirNameOnEveryPassOfTheHull) {
    struct Row {
        const char* post;
        const char* probe;
        int perPass;
        float speed = 10;
    };
    const Row rows[] = {
        {"5pnt", "CascoAviao", 5}, {"10pnt", "CascoAviao", 10}, {"20pnt", "CascoAviao", 20},
        {"Poste", "CascoAviao", 0},   // any other name scores nothing
        {"20pnt", "Asa", 0},          // one of the aircraft's colliders, but not its hull
        {"10pnt", "Pedra", 0},
        // Cruise speed and faster: the hull moves further in a step than the physics lets it
        // pass unswept, and each pass still counts once.
        {"5pnt", "CascoAviao", 5, 20}, {"10pnt", "CascoAviao", 10, 60},
    };
    Course c;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.post) + " / " + r.probe + " at " + std::to_string(r.speed));
        const Vec3 gate = c.at(r.post).transform().position() + Vec3{0, -7, 0};
        const int before = pontuacao_static::moedas;
        c.flyThrough(r.probe, gate, r.speed);
        c.flyThrough(r.probe, gate, r.speed);
        EXPECT_EQ(pontuacao_static::moedas - before, 2 * r.perPass);
    }
}

}  // namespace

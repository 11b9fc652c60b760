// The spin button's roll is for the eyes only: every aircraft of the fleet flies the same
// path on the autopilot (whose sensors would notice a turned sensor), step for step, with its
// roll switched on or off, while the visible airframe turns about the fuselage and comes back
// level once the button is let go.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "airframe/RolagemParafuso.h"
#include "flight_world.h"

namespace {

struct Aircraft {
    const char* name;   // as a test name can spell it
    int shopIndex;
    const char* wing;   // a wing of its airframe
};
const Aircraft kFleet[] = {{"Treinador", 0, "Asa"}, {"Pardal", 1, "AsaSuperior"}, {"Gaivota", 2, "Asa"},
                           {"Falcao", 3, "Asa"},    {"Condor", 4, "Asa"},         {"Relampago", 5, "AsaDireita"}};
void PrintTo(const Aircraft& a, std::ostream* os) { *os << a.name; }

struct Pose {
    eng::Vec3 position, velocity;
    eng::Quat rotation;
};

struct SpinFlight {
    std::vector<Pose> path;
    float rollWhileHeld = 0;   // the roll's angle just before the button is let go
    float rollAtEnd = -1;
    eng::Vec3 wingRestUp, wingUpWhileHeld, wingUpAtEnd;   // the wing's up axis, in the airframe's axes
};

// On the autopilot (its sensors steer), the spin held for 1.2 s in the air, let go, flown on.
SpinFlight fly(const Aircraft& a, bool roll) {
    const int shopIndex = a.shopIndex;
    SpinFlight out;
    FlightWorld f;
    SelecionarAvião1_static::aviaoID = shopIndex;
    EXPECT_TRUE(f.loadLevel("Tutorial"));
    f.frame();
    auto* rolagem = f.aircraft().get<RolagemParafuso>();
    EXPECT_NE(rolagem, nullptr) << "every aircraft carries the roll";
    if (!rolagem) return out;
    rolagem->setEnabled(roll);
    eng::Transform& body = f.world.find("AviãoInteiro")->transform();
    eng::Transform* wing = body.find(a.wing);
    EXPECT_NE(wing, nullptr) << a.wing;
    if (!wing) return out;
    auto wingUp = [&] { return eng::inverse(body.rotation()) * wing->up(); };
    out.wingRestUp = wingUp();
    auto record = [&](float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) {
            f.frame();
            out.path.push_back({f.position(), f.velocity(), f.aircraft().transform().rotation()});
        }
    };
    f.call("Acelerar_Freiar", "PilotoAutomatico", true);
    record(20);   // airborne, over the course
    f.keyDown(eng::Key::Q);
    record(1.2f);
    out.rollWhileHeld = rolagem->angulo();
    out.wingUpWhileHeld = wingUp();
    f.keyUp(eng::Key::Q);
    record(4);
    out.rollAtEnd = rolagem->angulo();
    out.wingUpAtEnd = wingUp();
    return out;
}

class SpinRoll : public ::testing::TestWithParam<Aircraft> {};

TEST_P(SpinRoll, TurnsOnlyTheLooksTheFlightPathIsTheSameWithAndWithoutIt) {
    const SpinFlight rolled = fly(GetParam(), true);
    const SpinFlight plain = fly(GetParam(), false);
    ASSERT_EQ(rolled.path.size(), plain.path.size());
    for (size_t i = 0; i < rolled.path.size(); ++i) {
        const Pose& a = rolled.path[i];
        const Pose& b = plain.path[i];
        ASSERT_TRUE(a.position == b.position && a.velocity == b.velocity && a.rotation.x == b.rotation.x &&
                    a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z && a.rotation.w == b.rotation.w)
            << "frame " << i << ": z " << a.position.z << " vs " << b.position.z << ", y " << a.position.y
            << " vs " << b.position.y;
    }
    EXPECT_NEAR(rolled.rollWhileHeld, 1.2f * 360 - 360, 12) << "a turn and a fifth while held";
    EXPECT_LT(eng::dot(rolled.wingUpWhileHeld, rolled.wingRestUp), 0.9f) << "the wing is banked";
    EXPECT_FLOAT_EQ(rolled.rollAtEnd, 0) << "the turn ran on to level";
    EXPECT_GT(eng::dot(rolled.wingUpAtEnd, rolled.wingRestUp), 0.9999f);
    EXPECT_FLOAT_EQ(plain.rollAtEnd, 0);
    EXPECT_GT(eng::dot(plain.wingUpWhileHeld, plain.wingRestUp), 0.9999f) << "switched off, no roll";
}

INSTANTIATE_TEST_SUITE_P(Fleet, SpinRoll, ::testing::ValuesIn(kFleet),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

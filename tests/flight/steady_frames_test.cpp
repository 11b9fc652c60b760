// Level_01 in full flight allocates nothing frame after frame: every script of the course
// (scorekeeper, arrow, gauges, pickups, airship), the physics and the visibility pass.
// Picking something up destroys it, which may allocate, so the stretch is flown once
// before it is flown again and counted.
#include "flight_world.h"
#include "support/alloc_counter.h"

namespace {

TEST(Level01Frames, ASteadyFlightAllocatesNothing) {
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel("Level_01"));
    f.frames(30);
    Acelerar_Freiar_static::pilotoAutomatico = true;
    f.seconds(30);   // airborne, over the first hills
    ASSERT_FALSE(Colidiu::colidiu);
    const eng::Vec3 at = f.position(), velocity = f.velocity();
    const eng::Quat attitude = f.aircraft().transform().rotation();
    const float fuel = pontuacao_static::combustivel;
    auto rewind = [&] {
        pontuacao_static::combustivel = fuel;
        f.place(at, velocity, attitude);
        f.frame();
    };

    rewind();
    f.seconds(10);
    rewind();
    const long long before = fg::allocationCount();
    f.seconds(10);
    EXPECT_EQ(fg::allocationCount() - before, 0);
    EXPECT_FALSE(Colidiu::colidiu) << "still flying";
    EXPECT_GT(f.position().z, at.z + 200);
}

}  // namespace

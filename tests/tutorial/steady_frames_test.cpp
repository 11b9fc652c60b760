// The teacher costs nothing frame after frame: a stretch of the tutorial flown through two
// step volumes (a new message, another button blinking) allocates nothing once it has been
// flown before. Pickups are destroyed on the first pass, so the stretch is flown twice
// and the second pass counted.
#include "support/alloc_counter.h"
#include "tutorial_game.h"

namespace {

TEST(TutorialFrames, FlyingThroughTheStepsAllocatesNothing) {
    TutorialGame game;
    ASSERT_TRUE(game.load("Tutorial"));
    game.seconds(0.5);
    Acelerar_Freiar_static::pilotoAutomatico = true;
    game.seconds(12);   // airborne, step 1, before Etapa2
    ASSERT_EQ(currentStep(TutorialTrigger::etapa), 1);
    eng::Object& aircraft = game.object("Avião");
    auto* body = aircraft.get<eng::RigidBody>();
    const eng::Vec3 at = aircraft.transform().position(), velocity = body->velocity();
    const eng::Quat attitude = aircraft.transform().rotation();
    auto rewind = [&] {
        aircraft.transform().setPositionAndRotation(at, attitude);
        body->setVelocity(velocity);
        body->setAngularVelocity({});
        TutorialTrigger::etapa = onlyStep(1);
        game.frame();
    };

    rewind();
    game.seconds(10);
    ASSERT_EQ(currentStep(TutorialTrigger::etapa), 3) << "through Etapa2 and Etapa3";
    rewind();
    const long long before = fg::allocationCount();
    game.seconds(10);
    EXPECT_EQ(fg::allocationCount() - before, 0);
    EXPECT_EQ(currentStep(TutorialTrigger::etapa), 3);
    EXPECT_FALSE(Colidiu::colidiu) << "still flying";
}

}  // namespace

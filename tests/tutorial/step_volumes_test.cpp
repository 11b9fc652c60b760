// The step volumes of the real Tutorial scene, entered by a probe tagged as the aircraft:
// whatever the order, each entry leaves exactly its own step set.
#include <string>
#include <vector>

#include "tutorial_game.h"

namespace {

// The aircraft has landed at the start, inside "Etapa0", and sits still there: it
// enters nothing more while the probe flies.
class StepVolumes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.load("Tutorial"));
        game.seconds(3);
        ASSERT_EQ(currentStep(TutorialTrigger::etapa), 0) << "the aircraft starts in Etapa0";
    }
    TutorialGame game;
};

struct EntryOrder {
    const char* name;
    std::vector<int> volumes;
};

const EntryOrder kOrders[] = {
    {"in flying order", {0, 1, 2, 3, 4, 5}},
    {"backwards", {5, 4, 3, 2, 1, 0}},
    {"shuffled", {2, 0, 4, 1, 5, 3}},
    {"the same volume again", {3, 3, 1, 1}},
    {"back to an earlier step", {4, 2, 4}},
};

TEST_F(StepVolumes, EachEntryLeavesOnlyItsOwnStepInAnyOrder) {
    eng::Object& probe = game.addProbe();
    for (const EntryOrder& order : kOrders) {
        SCOPED_TRACE(order.name);
        for (int k : order.volumes) {
            const std::string volume = "Etapa" + std::to_string(k);
            game.enter(probe, volume.c_str());
            EXPECT_EQ(TutorialTrigger::etapa, onlyStep(k)) << "after entering " << volume;
        }
    }
}

// The volume notes itself at every entry, whoever enters.
TEST_F(StepVolumes, AnotherTagChangesNothingButTheVolumeStillNotesItself) {
    eng::Object& probe = game.addProbe("Untagged");
    eng::Object& volume = game.object("Etapa3");
    game.enter(probe, "Etapa3");
    EXPECT_EQ(TutorialTrigger::etapa, onlyStep(0));
    EXPECT_EQ(volume.get<TutorialTrigger>()->colisor.get(), &volume);
}

// Volumes with the trigger script whose names are not a step's.
TEST_F(StepVolumes, AVolumeWithAnotherNameChangesNothing) {
    eng::Object& probe = game.addProbe();
    for (const char* name : {"Etapa6", "etapa2", "Etapa", "Etapa12", "Etapa2 ", "XEtapa1", "Etapa-"}) {
        SCOPED_TRACE(name);
        eng::Object& v = game.world->createObject(name);
        v.transform().setPosition({0, 300, 2000});
        auto* box = static_cast<eng::BoxCollider*>(&v.addComponent(*eng::findClass("BoxCollider")));
        box->setTrigger(true);
        box->setSize({20, 20, 20});
        v.add<TutorialTrigger>();
        probe.transform().setPosition({0, 300, 2000});
        game.step();
        probe.transform().setPosition(TutorialGame::kAway);
        game.step();
        EXPECT_EQ(v.get<TutorialTrigger>()->colisor.get(), &v) << "the probe did enter it";
        EXPECT_EQ(TutorialTrigger::etapa, onlyStep(0));
        game.world->destroy(&v);
        game.step();
    }
}

}  // namespace

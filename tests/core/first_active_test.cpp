// Finding the first component of a class on an active object, as scenery scripts do at
// start to pick the camera they follow.
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/world.h"

namespace {

// Two empty classes, one derived from the other, are enough to tell a search by base class from a
// search by derived class.
class Lens : public eng::Component {};
class ZoomLens : public Lens {};

}  // namespace

FG_SCRIPT(Lens) {}
FG_SCRIPT(ZoomLens) {}

namespace {

struct FirstActive : ::testing::Test {
    FirstActive() : world(eng::WorldServices{}) { eng::debugLog().setEcho(nullptr); }
    eng::World world;
};

TEST_F(FirstActive, TakesTheEarliestOnAnActiveObject) {
    EXPECT_EQ(world.findFirstActive<Lens>(), nullptr) << "none in the scene";

    auto& parent = world.createObject("Rig");
    auto& inside = world.createObject("Inside", &parent.transform());
    Lens& hidden = inside.add<Lens>();
    auto& second = world.createObject("Second");
    Lens& disabled = second.add<Lens>();
    // Switched off as a component while its object stays active, which is the difference the
    // search has to respect.
    disabled.setEnabled(false);
    auto& third = world.createObject("Third");
    ZoomLens& derived = third.add<ZoomLens>();

    EXPECT_EQ(world.findFirstActive<Lens>(), &hidden) << "creation order";
    parent.setActive(false);
    EXPECT_EQ(world.findFirstActive<Lens>(), &disabled)
        << "an inactive parent hides its child's; a disabled one on an active object counts";
    second.setActive(false);
    EXPECT_EQ(world.findFirstActive<Lens>(), &derived) << "a derived class matches";
    EXPECT_EQ(world.findFirstActive<ZoomLens>(), &derived);
    parent.setActive(true);
    // The base Lens inside the rig is active again and was made earlier, but it is no ZoomLens.
    EXPECT_EQ(world.findFirstActive<ZoomLens>(), &derived) << "only the class asked for";
    // Destroying the rig takes the child and its lens with it at the end of the frame. The second
    // object is still off, so switching off the third leaves no candidate.
    world.destroy(&parent);
    world.frame(0.02);
    third.setActive(false);
    EXPECT_EQ(world.findFirstActive<Lens>(), nullptr);
}

}  // namespace

// Fingers on the flight-screen fixture: every finger presses and releases its own
// control, clicks need the finger to lift over the control, sliders notify on change.
#include "ui_fixture.h"

using namespace eng;
using Events = std::vector<std::string>;

namespace {

struct Hud : UiWorld {
    void SetUp() override {
        bool loaded = world.loadSceneFileNow(std::string(FG_SOURCE_DIR) + "/tests/ui/fixtures/scenes/hud.json");
        ASSERT_TRUE(loaded) << (debugLog().entries().empty() ? "" : debugLog().entries().back().text);
        throttle = world.find("HUD/Throttle");
        reverse = world.find("HUD/Reverse");
        ASSERT_TRUE(throttle && reverse);
        take();
    }
    // Centres in window pixels of a 1280 x 720 window (the reference size).
    const Vec2 throttleAt{1140, 140}, reverseAt{140, 140}, empty{640, 360};
    Object& panel() { return world.find("HUD")->transform().find("Panel")->object(); }
    Object* throttle = nullptr;
    Object* reverse = nullptr;
};

TEST_F(Hud, TwoFingersHoldTwoButtonsIndependently) {
    down(1, throttleAt);
    frame();
    EXPECT_EQ(take(), (Events{"throttle true"}));
    down(2, reverseAt);
    frame();
    EXPECT_EQ(take(), (Events{"reverse true"}));
    EXPECT_TRUE(throttle->get<Button>()->pressed());
    EXPECT_TRUE(reverse->get<Button>()->pressed());
    frame();   // held: nothing new
    EXPECT_EQ(take(), Events{});
    up(1);
    frame();
    EXPECT_EQ(take(), (Events{"throttle false", "click throttle"}));
    EXPECT_FALSE(throttle->get<Button>()->pressed());
    EXPECT_TRUE(reverse->get<Button>()->pressed());
    up(2);
    frame();
    EXPECT_EQ(take(), (Events{"reverse false", "click reverse"}));
}

TEST_F(Hud, LiftedOffTheButtonReleasesWithoutAClick) {
    down(1, throttleAt);
    frame();
    move(1, empty);
    frame();
    // Sliding off keeps a held control held.
    EXPECT_TRUE(throttle->get<Button>()->pressed());
    EXPECT_EQ(take(), (Events{"throttle true"}));
    up(1);
    frame();
    EXPECT_EQ(take(), (Events{"throttle false"}));

    // Back over it before lifting: a click after all.
    down(1, throttleAt);
    frame();
    move(1, empty);
    frame();
    move(1, throttleAt + Vec2{50, 50});
    frame();
    up(1);
    frame();
    EXPECT_EQ(take(), (Events{"throttle true", "throttle false", "click throttle"}));
}

TEST_F(Hud, ATapInsideOneFrameStillPressesReleasesAndClicks) {
    down(3, reverseAt);
    up(3);
    frame();
    EXPECT_EQ(take(), (Events{"reverse true", "reverse false", "click reverse"}));
    // Up and down again between two frames: the first touch ends, a new one begins.
    down(3, reverseAt);
    frame();
    up(3);
    down(3, reverseAt);
    frame();
    EXPECT_EQ(take(), (Events{"reverse true", "reverse false", "click reverse", "reverse true"}));
    EXPECT_TRUE(reverse->get<Button>()->pressed());
}

TEST_F(Hud, ChildrenOfAButtonPassTheFingerUp) {
    // The icon is a raycast target of its own and leads to the button; so does the
    // button's image around it.
    down(1, {1140, 140});   // icon in the centre
    down(2, {1060, 60});    // label strip near the bottom
    frame();
    EXPECT_EQ(take(), (Events{"throttle true"}));   // one press for both fingers
    up(1);
    frame();
    EXPECT_EQ(take(), Events{});   // still held by the second finger
    up(2);
    frame();
    EXPECT_EQ(take(), (Events{"throttle false", "click throttle"}));
}

TEST_F(Hud, AHiddenHeldButtonIsReleasedWithoutAClick) {
    down(1, throttleAt);
    frame();
    throttle->setActive(false);
    frame();
    EXPECT_EQ(take(), (Events{"throttle true", "throttle false"}));
    EXPECT_FALSE(throttle->get<Button>()->pressed());
    up(1);
    frame();
    EXPECT_EQ(take(), Events{});
}

TEST_F(Hud, APanelInFrontCatchesTheFingers) {
    panel().setActive(true);
    down(1, throttleAt);
    frame();
    up(1);
    frame();
    EXPECT_EQ(take(), Events{});
    panel().get<Image>()->raycastTarget = false;
    down(1, throttleAt);
    frame();
    EXPECT_EQ(take(), (Events{"throttle true"}));
}

TEST_F(Hud, NotInteractableButtonsIgnoreFingers) {
    throttle->get<Button>()->interactable = false;
    down(1, throttleAt);
    frame();
    up(1);
    frame();
    EXPECT_EQ(take(), Events{});
    throttle->get<Button>()->interactable = true;
    throttle->get<Button>()->setEnabled(false);   // a disabled button lets the finger through
    down(1, throttleAt);
    frame();
    EXPECT_EQ(take(), Events{});
}

struct WindowCase {
    int w, h;
    Vec2 throttlePx;
};

TEST_F(Hud, TouchesScaleWithTheWindow) {
    const WindowCase cases[] = {
        {2560, 1440, {2280, 280}},   // twice the reference size
        {2400, 1080, {2190, 210}},   // wider: the right-anchored button follows the edge
        {640, 360, {570, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        world.ui().setScreenSize(c.w, c.h);
        down(1, c.throttlePx);
        frame();
        up(1);
        frame();
        EXPECT_EQ(take(), (Events{"throttle true", "throttle false", "click throttle"}));
    }
}

TEST_F(Hud, ToolsPressLikeAFinger) {
    EXPECT_TRUE(world.ui().press(*throttle));
    EXPECT_EQ(take(), (Events{"throttle true"}));
    EXPECT_FALSE(world.ui().press(*throttle));   // already held by the tool
    // Real fingers come and go without disturbing the tool's finger.
    down(1, reverseAt);
    frame();
    up(1);
    frame();
    EXPECT_TRUE(throttle->get<Button>()->pressed());
    EXPECT_TRUE(world.ui().release(*throttle));
    EXPECT_FALSE(world.ui().release(*throttle));
    EXPECT_EQ(take(), (Events{"reverse true", "reverse false", "click reverse", "throttle false", "click throttle"}));
    EXPECT_TRUE(world.ui().click(*reverse));
    EXPECT_EQ(take(), (Events{"reverse true", "reverse false", "click reverse"}));

    panel().setActive(true);   // covered: a finger there would hit the panel
    EXPECT_FALSE(world.ui().click(*reverse));
    panel().setActive(false);
    reverse->setActive(false);
    EXPECT_FALSE(world.ui().press(*reverse));
    EXPECT_EQ(take(), Events{});
}

TEST_F(Hud, AToolPressOnAButtonThatGoesAwayIsDropped) {
    ASSERT_TRUE(world.ui().press(*throttle));
    throttle->setActive(false);
    frame();
    throttle->setActive(true);
    EXPECT_FALSE(world.ui().release(*throttle));
    EXPECT_TRUE(world.ui().press(*throttle));
    EXPECT_EQ(take(), (Events{"throttle true", "throttle false", "throttle true"}));
}

TEST_F(Hud, DraggingTheSliderNotifiesEachChange) {
    Slider& s = *world.find("HUD/Volume")->get<Slider>();
    // The slider spans x 440..840 at y 660..700.
    down(1, {540, 680});
    frame();
    EXPECT_FLOAT_EQ(s.value(), 0.25f);
    // Float operations get the value; others get their own argument.
    EXPECT_EQ(take(), (Events{"level 0.25", "reverse true", "ping"}));
    frame();
    move(1, {540, 700});   // off the bar vertically, same place along it
    frame();
    move(1, {1000, 500});   // past the end: clamped, the drag keeps the finger
    frame();
    EXPECT_FLOAT_EQ(s.value(), 1.f);
    up(1);
    frame();
    EXPECT_EQ(take(), (Events{"level 1.00", "reverse true", "ping"}));
    EXPECT_TRUE(world.ui().slide(*world.find("HUD/Volume"), 0.5f));
    EXPECT_EQ(take(), (Events{"level 0.50", "reverse true", "ping"}));
    s.interactable = false;
    EXPECT_FALSE(world.ui().slide(*world.find("HUD/Volume"), 0.7f));
    down(1, {540, 680});
    frame();
    EXPECT_FLOAT_EQ(s.value(), 0.5f);
}

}  // namespace

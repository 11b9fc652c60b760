// The keyboard's and a gamepad's stand-ins for the flight buttons show on them: while one
// is held, its button looks as it does under a finger (without firing it), on the real
// Level_01 screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/content_services.h"

namespace {

// Each case below is checked against this whole list, so a control that also changes a second
// flight button fails. A name here must exist in Level_01 with a Button, since button()
// dereferences what it finds.
const char* const kFlightButtons[] = {"BotaoAcelerar", "BotaoPropulsaoExtra", "BotaoReversor", "BotaoParafuso",
                                      "Gear", "BotaoPilotoAutomatico"};

// Loads Level_01 into a fresh world for each test. The flight flags are static and outlive a
// world, so they are reset before the scene loads, and again after the world is gone so that
// nothing its teardown writes reaches the next test.
struct HeldLook : ::testing::Test {
    HeldLook() {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        world = std::make_unique<eng::World>(testsupport::contentServices());
        EXPECT_TRUE(world->loadSceneNow("Level_01"));
        frame();
    }
    ~HeldLook() override {
        world.reset();
        resetSharedState();
    }
    eng::Button& button(const char* name) { return *world->find(name)->get<eng::Button>(); }
    void frame() { world->frame(1.0 / 60); }
    std::unique_ptr<eng::World> world;
};

TEST_F(HeldLook, AKeyOrPadControlHeldShowsItsButtonPressedAndOnlyThatOne) {
    // Each row uses one device; Key::None and PadButton::Count mark the other as unused. The
    // autopilot has a pad row only.
    struct Case {
        eng::Key key;
        eng::PadButton pad;
        const char* button;
    } cases[] = {
        {eng::Key::W, eng::PadButton::Count, "BotaoAcelerar"},
        {eng::Key::S, eng::PadButton::Count, "BotaoReversor"},
        {eng::Key::LeftShift, eng::PadButton::Count, "BotaoPropulsaoExtra"},
        {eng::Key::Q, eng::PadButton::Count, "BotaoParafuso"},
        {eng::Key::G, eng::PadButton::Count, "Gear"},
        {eng::Key::None, eng::PadButton::RightTrigger, "BotaoAcelerar"},
        {eng::Key::None, eng::PadButton::LeftTrigger, "BotaoReversor"},
        {eng::Key::None, eng::PadButton::A, "BotaoPropulsaoExtra"},
        {eng::Key::None, eng::PadButton::X, "BotaoParafuso"},
        {eng::Key::None, eng::PadButton::RightShoulder, "Gear"},
        {eng::Key::None, eng::PadButton::Y, "BotaoPilotoAutomatico"},
    };
    eng::Input& in = world->input();
    for (const Case& c : cases) {
        const std::string what = c.key != eng::Key::None ? eng::keyName(c.key) : eng::padButtonName(c.pad);
        SCOPED_TRACE(what);
        if (c.key != eng::Key::None) in.keyDown(c.key);
        if (c.pad != eng::PadButton::Count) in.padDown(c.pad);
        frame();
        for (const char* name : kFlightButtons) {
            eng::Button& b = button(name);
            bool expected = std::string(name) == c.button;
            EXPECT_EQ(b.looksPressed(), expected) << name;
            // looksPressed() also covers a held key or pad control, while pressed() has to stay
            // false because nothing touches the button itself.
            EXPECT_FALSE(b.pressed()) << name << ": no finger is on it";
            if (expected) {
                EXPECT_EQ(b.tint(), b.pressedColor) << name;
            }
        }
        if (c.key != eng::Key::None) in.keyUp(c.key);
        if (c.pad != eng::PadButton::Count) in.padUp(c.pad);
        // One frame with the control up lets the release take effect before the look is read and
        // before the next row presses its own.
        frame();
        EXPECT_FALSE(button(c.button).looksPressed());
        EXPECT_NE(button(c.button).tint(), button(c.button).pressedColor);
    }
}

TEST_F(HeldLook, HoldingTheThrottleKeyFiresNothingOnTheButton) {
    // Switched on directly, without a click, so the check at the end can tell whether the held key
    // turns it off.
    Acelerar_Freiar_static::pilotoAutomatico = true;
    world->input().keyDown(eng::Key::W);
    // Ten frames rather than one, so an effect that came only on a later frame would be caught
    // too.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(button("BotaoAcelerar").looksPressed());
    EXPECT_FALSE(Acelerar_Freiar_static::acelerar) << "the key is not the button";
    EXPECT_TRUE(Acelerar_Freiar_static::pilotoAutomatico) << "keys never switch the autopilot off";
    world->input().keyUp(eng::Key::W);
    frame();
    EXPECT_FALSE(button("BotaoAcelerar").looksPressed());
}

}  // namespace

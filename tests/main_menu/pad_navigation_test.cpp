// Menus walked with a gamepad's d-pad and A, on the game's own scenes: the focus moves
// between the controls a finger could use, A works the focused one as a finger would, and
// the main menu starts a flight that way; in a flight the pause panel is left the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "flight/flight_world.h"
#include "state/shared_state.h"
#include "support/temp_files.h"

namespace {

using eng::PadButton;

eng::Vec2 centreOf(eng::World& w, eng::Object& o) {
    eng::UiLayout l = w.ui().layoutOf(o);
    return l.toScreen.apply(l.rect.center());
}

// Taps a pad button: down for one frame, up the next.
template <class Frame> void tap(eng::World& w, PadButton b, Frame frame) {
    w.input().padDown(b);
    frame();
    w.input().padUp(b);
    frame();
}

// D-pad taps towards `target` until it has the focus; false when it never gets it.
template <class Frame> bool focusOn(eng::World& w, eng::Object& target, Frame frame) {
    for (int i = 0; i < 24 && w.ui().focused() != &target; ++i) {
        PadButton way = PadButton::DpadDown;
        if (eng::Object* at = w.ui().focused()) {
            eng::Vec2 d = centreOf(w, target) - centreOf(w, *at);
            way = std::fabs(d.x) > std::fabs(d.y) ? (d.x > 0 ? PadButton::DpadRight : PadButton::DpadLeft)
                                                  : (d.y > 0 ? PadButton::DpadUp : PadButton::DpadDown);
        }
        tap(w, way, frame);
    }
    return w.ui().focused() == &target;
}

TEST(PadNavigation, DpadAndAInTheMainMenuStartAFlight) {
    fg::TempDir dir("fg-pad-menu");
    MenuOnFile menu(dir.file("progress.db"));
    ASSERT_TRUE(menu.world.loadSceneNow("Menu"));
    auto frame = [&] { menu.frame(); };
    frame();
    EXPECT_EQ(menu.world.ui().focused(), nullptr) << "no focus before the d-pad is used";
    tap(menu.world, PadButton::DpadDown, frame);
    ASSERT_NE(menu.world.ui().focused(), nullptr) << "the first d-pad press focuses a control";
    eng::Object* fly = menu.world.find("BotaoVoar");
    ASSERT_NE(fly, nullptr);
    ASSERT_TRUE(focusOn(menu.world, *fly, frame)) << "the fly button is reachable with the d-pad";
    tap(menu.world, PadButton::A, frame);
    for (int i = 0; i < 600 && menu.world.scenes().activeName() != "Tutorial"; ++i) frame();
    EXPECT_EQ(menu.world.scenes().activeName(), "Tutorial") << "A flew the chosen scenario";
}

TEST(PadNavigation, TheFocusSkipsWhatAFingerCouldNotUseAndIsDroppedWhenItsControlGoes) {
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel("Level_01"));
    auto frame = [&] { f.frame(); };
    f.seconds(0.5f);
    tap(f.world, PadButton::Start, frame);
    ASSERT_TRUE(MenuNoJogo_static::pausar);
    eng::Object* resume = f.world.find("HUD/Ajustes/Continuar");
    ASSERT_NE(resume, nullptr);
    tap(f.world, PadButton::DpadDown, frame);
    EXPECT_EQ(f.world.ui().focused(), resume) << "the first press focuses the panel just opened, drawn on top";
    // Walk every way from wherever the focus lands: it never rests on a hidden control.
    for (PadButton way : {PadButton::DpadUp, PadButton::DpadRight, PadButton::DpadDown, PadButton::DpadLeft,
                          PadButton::DpadDown, PadButton::DpadDown, PadButton::DpadRight}) {
        tap(f.world, way, frame);
        eng::Object* at = f.world.ui().focused();
        ASSERT_NE(at, nullptr);
        EXPECT_TRUE(at->activeInHierarchy()) << at->name();
        EXPECT_EQ(f.world.ui().hitTest(centreOf(f.world, *at)), at) << at->name() << " is uncovered";
    }
    ASSERT_TRUE(focusOn(f.world, *resume, frame));
    tap(f.world, PadButton::A, frame);
    EXPECT_FALSE(MenuNoJogo_static::pausar) << "A on Continuar resumed the flight";
    EXPECT_EQ(f.world.timeScale(), 1.f);
    EXPECT_EQ(f.world.ui().focused(), nullptr) << "the resume button went away with its panel";
}

TEST(PadNavigation, AFocusedSliderTakesLeftAndRightAsATenthOfItsRange) {
    FlightWorld f;
    ASSERT_TRUE(f.loadLevel("Level_01"));
    auto frame = [&] { f.frame(); };
    f.seconds(0.5f);
    tap(f.world, PadButton::Start, frame);
    eng::Object* effects = f.world.find("HUD/Ajustes/Efeitos");
    ASSERT_NE(effects, nullptr);
    ASSERT_TRUE(focusOn(f.world, *effects, frame));
    eng::Slider& s = *effects->get<eng::Slider>();
    const float before = s.value(), tenth = (s.maxValue() - s.minValue()) / 10;
    tap(f.world, PadButton::DpadLeft, frame);
    EXPECT_NEAR(s.value(), std::max(s.minValue(), before - tenth), 1e-5f);
    EXPECT_EQ(f.world.ui().focused(), effects) << "left and right stay on the slider";
    tap(f.world, PadButton::DpadRight, frame);
    tap(f.world, PadButton::DpadRight, frame);
    EXPECT_NEAR(s.value(), std::min(s.maxValue(), std::max(s.minValue(), before - tenth) + 2 * tenth), 1e-5f);
}

}  // namespace

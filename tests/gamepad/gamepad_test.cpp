// Game controllers through SDL's game-controller API, driven by SDL's virtual joystick:
// what each control becomes in Input, the triggers' threshold, several pads and
// hot-plugging, and whole flights of Level_01 flown with a pad.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/sdl/sdl_gamepad.h"
#include "engine/ui.h"
#include "flight/flight_world.h"
#include "gamepad/virtual_pad.h"
#include "state/shared_state.h"

namespace {

using eng::PadButton;

// Each case gives the previous state along with the value, because between the two limits the
// answer depends on it: 0.45 stays let go if it was let go and stays held if it was held. The
// upper limit is exclusive, as exactly 0.5 does not start a hold, and the lower one lies between
// 0.31, still held, and 0.29, let go.
TEST(TriggerThreshold, HoldsPastHalfAndLetsGoBelowAThird) {
    struct Case {
        bool wasHeld;
        float value;
        bool held;
    } cases[] = {
        {false, 0.0f, false}, {false, 0.45f, false}, {false, 0.5f, false}, {false, 0.55f, true},
        {false, 1.0f, true},  {true, 1.0f, true},    {true, 0.45f, true},  {true, 0.31f, true},
        {true, 0.29f, false}, {true, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::triggerHeld(c.wasHeld, c.value), c.held) << "was " << c.wasHeld << " at " << c.value;
}

// An Input fed by pumpGamepads as the window feeds it, one frame at a time.
struct PadInput : ::testing::Test {
    // The pads are pumped before beginFrame, so a change made on a virtual pad shows as held,
    // pressed or released after a single call.
    void frame() {
        eng::pumpGamepads(input);
        input.beginFrame();
    }
    eng::Input input;
};

TEST_F(PadInput, EachControlOfAPadIsHeldWhileDown) {
    VirtualPad pad;
    frame();
    EXPECT_GE(eng::openGamepadCount(), 1) << "the virtual pad opens as a game controller";
    struct Case {
        SDL_GameControllerButton sdl;
        PadButton ours;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    for (const Case& c : cases) {
        pad.button(c.sdl, true);
        frame();
        EXPECT_TRUE(input.padHeld(c.ours)) << eng::padButtonName(c.ours);
        EXPECT_TRUE(input.padPressed(c.ours)) << eng::padButtonName(c.ours);
        // Walks the whole enum, triggers included, so a control that also set a second button
        // would fail here even though its own check passed.
        for (size_t b = 0; b < size_t(PadButton::Count); ++b)
            if (PadButton(b) != c.ours) {
                EXPECT_FALSE(input.padHeld(PadButton(b))) << eng::padButtonName(PadButton(b));
            }
        // Nothing changes on the pad before this frame: the hold has to last while the press edge
        // goes away.
        frame();
        EXPECT_TRUE(input.padHeld(c.ours));
        EXPECT_FALSE(input.padPressed(c.ours)) << "pressed only in the frame it went down";
        // Let go before the next case, or the walk over the other buttons would find this one
        // still held.
        pad.button(c.sdl, false);
        frame();
        EXPECT_FALSE(input.padHeld(c.ours)) << eng::padButtonName(c.ours);
        EXPECT_TRUE(input.padReleased(c.ours));
    }
}

// The order of the pulls is the test. 0.4 counts as held because it follows 0.6, while 0.45, a
// harder pull, does not because it follows 0.2. The closing 0.0 leaves the trigger released before
// the other axis runs the same list.
TEST_F(PadInput, TriggersCountAsHeldPastTheThresholdWithHysteresis) {
    VirtualPad pad;
    struct Case {
        float pull;
        bool held;
    } pulls[] = {{0.3f, false}, {0.6f, true}, {0.4f, true}, {0.2f, false}, {0.45f, false}, {1.0f, true}, {0.0f, false}};
    for (auto [axis, ours] : {std::pair{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadButton::RightTrigger},
                              std::pair{SDL_CONTROLLER_AXIS_TRIGGERLEFT, PadButton::LeftTrigger}})
        for (const Case& c : pulls) {
            pad.trigger(axis, c.pull);
            frame();
            EXPECT_EQ(input.padHeld(ours), c.held) << eng::padButtonName(ours) << " at " << c.pull;
        }
}

// A control is held while at least one pad holds it. The first pad lets go of A before it is
// unplugged, so at that moment the trigger is the only thing it holds, and A has to survive on the
// second pad alone.
TEST_F(PadInput, TwoPadsShareTheControlsAndAPadPulledOutLetsGoOfWhatItHeld) {
    VirtualPad first, second;
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    first.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    frame();
    EXPECT_EQ(eng::openGamepadCount(), 2);
    EXPECT_TRUE(input.padHeld(PadButton::A));
    first.button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_TRUE(input.padHeld(PadButton::A)) << "still held on the second pad";
    EXPECT_TRUE(input.padHeld(PadButton::RightTrigger));
    first.unplug();
    frame();
    EXPECT_EQ(eng::openGamepadCount(), 1);
    EXPECT_FALSE(input.padHeld(PadButton::RightTrigger)) << "the pad pulled out held it";
    EXPECT_TRUE(input.padReleased(PadButton::RightTrigger));
    EXPECT_TRUE(input.padHeld(PadButton::A));
    second.unplug();
    frame();
    EXPECT_EQ(eng::openGamepadCount(), 0);
    EXPECT_FALSE(input.padHeld(PadButton::A));
    // The button goes down before any frame has seen this pad, so one pump has to both open it and
    // report the press.
    VirtualPad third;   // plugged in while running
    third.button(SDL_CONTROLLER_BUTTON_START, true);
    frame();
    EXPECT_EQ(eng::openGamepadCount(), 1);
    EXPECT_TRUE(input.padPressed(PadButton::Start));
}

// The trigger stays fully pulled on the pad while the focus goes, so the later frames check that a
// control still down is not taken for a new press.
TEST_F(PadInput, AControlLetGoWithTheFocusStaysLetGoUntilPressedAgain) {
    VirtualPad pad;
    frame();
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    frame();
    ASSERT_TRUE(input.padHeld(PadButton::RightTrigger));
    input.loseFocus();
    frame();
    EXPECT_TRUE(input.focusLost());
    EXPECT_FALSE(input.padHeld(PadButton::RightTrigger));
    frame();
    EXPECT_FALSE(input.focusLost()) << "for one frame";
    EXPECT_FALSE(input.padHeld(PadButton::RightTrigger));
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    // The pad's release needs a frame of its own; going to 0 and back to 1 between two pumps would
    // leave no release to see.
    frame();
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    frame();
    EXPECT_TRUE(input.padHeld(PadButton::RightTrigger));
}

// --- flights -------------------------------------------------------------------------

struct PadFlight : ::testing::Test {
    // A fatal failure in SetUp keeps the test body from running, so no flight starts on a level
    // that did not load.
    void SetUp() override { ASSERT_TRUE(f.loadLevel("Level_01")); }
    // The other helpers advance only through this one, so the pads are pumped into the world's own
    // Input before each of their frames.
    void frame() {
        eng::pumpGamepads(f.world.input());
        f.frame();
    }
    void seconds(float s) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one: 0.5 s gives 30.5, cut to 30 frames.
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) frame();
    }
    // Runs a frame before each check, so a condition that already holds still costs one frame. A
    // limit of 20 allows 1200 frames, after which it returns false.
    template <class Done> bool until(Done done, float limit) {
        for (int i = 0, n = int(limit * 60); i < n; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    // Press and release each get a frame; without the one between them, both would happen before
    // the next pump.
    void tap(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.button(b, true);
        frame();
        pad.button(b, false);
        frame();
    }
    FlightWorld f;
};

TEST_F(PadFlight, TheRightTriggerTakesOffAndTheAutopilotButtonFliesLevel01ToSuccess) {
    VirtualPad pad;
    seconds(0.5f);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    seconds(0.5f);
    EXPECT_TRUE(Aviao2::Acelerar) << "the trigger is the throttle";
    EXPECT_TRUE(Aviao2::jogoIniciado);
    EXPECT_TRUE(f.world.find("BotaoAcelerar")->get<eng::Button>()->looksPressed());
    ASSERT_TRUE(until([&] { return f.height() > 6; }, 20)) << "took off on the trigger alone";
    // No frame runs before the tap, so the throttle's release and the Y press reach the game in
    // the same pump.
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    tap(pad, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_TRUE(Acelerar_Freiar_static::pilotoAutomatico) << "Y is the autopilot button";
    // Waiting for either ending lets a crash stop the flight at once instead of using up the 150
    // seconds; the two checks below tell which it was.
    ASSERT_TRUE(until([] { return Colidiu::vitoria || Colidiu::colidiu; }, 150)) << "at z " << f.position().z;
    EXPECT_TRUE(Colidiu::vitoria);
    EXPECT_FALSE(Colidiu::colidiu);
}

TEST_F(PadFlight, GearBoostReverseAndStartWorkFromThePad) {
    VirtualPad pad;
    seconds(0.5f);
    ASSERT_TRUE(Acelerar_Freiar_static::tremdePouso);
    tap(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_FALSE(Acelerar_Freiar_static::tremdePouso) << "a shoulder tap toggles the gear as TREM does";
    tap(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_TRUE(Acelerar_Freiar_static::tremdePouso);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
    // Two frames pass before the flight's flags are read, leaving them one frame to follow the
    // pad's state in Input.
    frame();
    frame();
    EXPECT_TRUE(Aviao2::AceleracaoExtra) << "A is the boost";
    EXPECT_TRUE(Aviao2::AirBrake) << "the left trigger is the reverse";
    EXPECT_FALSE(Acelerar_Freiar_static::propulsaoExtra) << "a pad is a source of its own, like the keys";
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    frame();
    frame();
    EXPECT_FALSE(Aviao2::AceleracaoExtra);
    EXPECT_FALSE(Aviao2::AirBrake);
    tap(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(MenuNoJogo_static::pausar) << "Start is the settings button";
    EXPECT_EQ(f.world.timeScale(), 0.f);
    EXPECT_NE(f.world.find("HUD/Ajustes"), nullptr) << "the settings panel is shown";
    // This tap is made with the time scale at 0, so it also shows that frames still handle the pad
    // while the game is paused.
    tap(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(MenuNoJogo_static::pausar);
    EXPECT_EQ(f.world.timeScale(), 1.f);
}

TEST_F(PadFlight, APadPluggedInAndPulledOutMidFlightTakesAndGivesBackTheThrottle) {
    seconds(0.5f);
    // Held by pointer so that the pad can be destroyed in mid-test, while the flight goes on.
    auto first = std::make_unique<VirtualPad>();
    first->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    seconds(3);
    EXPECT_TRUE(Aviao2::Acelerar);
    // The speed reached on the first pad is the mark for the end: after a second without throttle,
    // the second pad has to bring the aircraft above it.
    const float rolling = f.velocity().z;
    EXPECT_GT(rolling, 1);
    first.reset();   // pulled out with the trigger held
    frame();
    EXPECT_FALSE(f.world.input().padHeld(PadButton::RightTrigger));
    frame();
    EXPECT_FALSE(Aviao2::Acelerar) << "the throttle was let go with the pad";
    EXPECT_FALSE(f.world.find("BotaoAcelerar")->get<eng::Button>()->looksPressed());
    seconds(1);
    VirtualPad second;
    second.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    frame();
    frame();
    EXPECT_TRUE(Aviao2::Acelerar) << "a pad plugged in mid-flight flies at once";
    seconds(2);
    EXPECT_GT(f.velocity().z, rolling);
}

}  // namespace

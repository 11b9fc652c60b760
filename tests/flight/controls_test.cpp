// The flight buttons, the merge of buttons and keys into the step's controls, and the
// developer cheats.
#include "flight/Cheats.h"
#include "flight_world.h"

namespace {

using eng::Key;

// Snapshot of the six button statics as plain values, so a test can set or compare them all in one
// expression. Rows below fill it by position, so the member order is part of every table: the
// fifth value is the gear and the sixth the autopilot.
struct Flags {
    bool acelerar, propulsaoExtra, reversor, parafuso, tremdePouso, pilotoAutomatico;
    // Compares all six members, so a button that changes a flag other than its own fails the check
    // too.
    bool operator==(const Flags&) const = default;
};
Flags flags() {
    using B = Acelerar_Freiar_static;
    return {B::acelerar, B::propulsaoExtra, B::reversor, B::parafuso, B::tremdePouso, B::pilotoAutomatico};
}
// Writes all six statics, false ones included, so nothing from an earlier case survives.
// Constructing a FlightWorld resets the shared state, so call this after the world exists.
void setFlags(const Flags& f) {
    using B = Acelerar_Freiar_static;
    B::acelerar = f.acelerar;
    B::propulsaoExtra = f.propulsaoExtra;
    B::reversor = f.reversor;
    B::parafuso = f.parafuso;
    B::tremdePouso = f.tremdePouso;
    B::pilotoAutomatico = f.pilotoAutomatico;
}

// Each row writes the six flags, invokes one operation through FlightWorld::call and compares all
// six afterwards. No frame runs in between, so only the operation itself can have changed them.
TEST(Buttons, OperationsRecordTheirButtons) {
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("plano"));
    struct Case {
        const char* op;
        bool arg;
        Flags before, after;
    };
    const Flags none{false, false, false, false, false, false};
    const Flags autopilot{false, false, false, false, false, true};
    // Pressing throttle, boost or reverse also drops the autopilot, while releasing them clears
    // just their own flag: throttle true turns {autopilot} into {acelerar}, and throttle false
    // turns {acelerar, autopilot} back into {autopilot}. The spin leaves the autopilot alone. The
    // autopilot flips on true, so two calls return to off, and false forces it off.
    const Case cases[] = {
        {"BotaoAcelerar", true, autopilot, {true, false, false, false, false, false}},
        {"BotaoAcelerar", false, {true, false, false, false, false, true}, autopilot},
        {"BotaoPropulsaoExtra", true, autopilot, {false, true, false, false, false, false}},
        {"BotaoPropulsaoExtra", false, {false, true, false, false, false, true}, autopilot},
        {"BotaoReversor", true, autopilot, {false, false, true, false, false, false}},
        {"BotaoReversor", false, {false, false, true, false, false, true}, autopilot},
        {"ManobraParafuso", true, autopilot, {false, false, false, true, false, true}},
        {"ManobraParafuso", false, {false, false, false, true, false, false}, none},
        {"TremDePouso", true, none, {false, false, false, false, true, false}},   // toggles
        {"TremDePouso", true, {false, false, false, false, true, false}, none},
        {"TremDePouso", false, {false, false, false, false, true, false}, none},   // always up
        {"TremDePouso", false, none, none},
        {"PilotoAutomatico", true, none, autopilot},
        {"PilotoAutomatico", true, autopilot, none},
        {"PilotoAutomatico", false, autopilot, none},
        {"PilotoAutomatico", false, none, none},
    };
    for (const Case& c : cases) {
        // Rows share one world, so the starting flags are rewritten in full and the rows don't
        // depend on their order.
        setFlags(c.before);
        f.call("Acelerar_Freiar", c.op, c.arg);
        EXPECT_TRUE(flags() == c.after) << c.op << "(" << c.arg << ")";
    }
}

TEST(Buttons, AtProgramStartTheGearIsDownAndEverythingElseOff) {
    resetSharedState();
    EXPECT_TRUE(flags() == (Flags{false, false, false, false, true, false}));
}

// Runs each key or button alone for one step and checks every merged control, so a key and its
// button must give the same result and must not disturb the others.
TEST(ControlMerge, ButtonsKeysAndAutopilotBecomeTheStepsControls) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        Flags buttons;
        bool acelerar, extra, airBrake, parafuso, gear, pousar, started;
    };
    // The shared state starts with the gear down, so rows that are not about the gear raise it
    // explicitly; otherwise their gear column would read true.
    const Flags gearUp{false, false, false, false, false, false};
    const Flags gearDown{false, false, false, false, true, false};
    const Case cases[] = {
        {"nothing", {}, gearUp, false, false, false, false, false, false, false},
        {"gear button", {}, gearDown, false, false, false, false, true, false, false},
        {"W", {Key::W}, gearUp, true, false, false, false, false, false, true},
        {"throttle button", {}, {true, false, false, false, false, false}, true, false, false, false, false, false, true},
        {"Left Shift", {Key::LeftShift}, gearUp, false, true, false, false, false, false, true},
        {"boost button", {}, {false, true, false, false, false, false}, false, true, false, false, false, false, true},
        {"S", {Key::S}, gearUp, false, false, true, false, false, false, false},
        {"reverse button", {}, {false, false, true, false, false, false}, false, false, true, false, false, false, false},
        {"Q", {Key::Q}, gearUp, false, false, false, true, false, false, false},
        {"spin button", {}, {false, false, false, true, false, false}, false, false, false, true, false, false, false},
        {"G", {Key::G}, gearUp, false, false, false, false, true, false, false},
        {"W and S in the air", {Key::W, Key::S}, gearUp, true, false, true, false, false, true, true},
        {"throttle and S", {Key::S}, {true, false, false, false, false, false}, true, false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        // A fresh world per row resets the statics. Without it jogoIniciado, which stays raised
        // once set, would leak from the W row into the later rows that expect false.
        FlightWorld f;
        ASSERT_TRUE(f.loadTestScene("plano"));
        // High above the field and moving forward, because throttle with reverse raises pousar
        // only in the air; the next test covers the ground.
        f.place({0, 200, 0}, {0, 0, 10});
        setFlags(c.buttons);
        for (Key k : c.keys) f.keyDown(k);
        f.step();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Aviao2::Acelerar, c.acelerar);
        EXPECT_EQ(Aviao2::AceleracaoExtra, c.extra);
        EXPECT_EQ(Aviao2::AirBrake, c.airBrake);
        EXPECT_EQ(Aviao2::parafuso, c.parafuso);
        EXPECT_EQ(f.aviao().tremDePouso, c.gear);
        // Needs throttle and reverse together, from keys, buttons or one of each; either alone
        // leaves it false.
        EXPECT_EQ(Aviao2::pousar, c.pousar);
        // Throttle or boost starts the game; brake, spin and gear do not.
        EXPECT_EQ(Aviao2::jogoIniciado, c.started);
        EXPECT_FALSE(Acelerar_Freiar_static::pilotoAutomatico) << "keys never touch the autopilot";
    }
}

TEST(ControlMerge, ThrottleAndReverseOnTheGroundIsNoLandingMode) {
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("plano"));
    f.seconds(1);   // settle on the wheels
    ASSERT_TRUE(Colidiu::pousou);
    f.keyDown(Key::W);
    f.keyDown(Key::S);
    // Taken after the keys go down but before any frame runs, so the whole two seconds with both
    // held count towards the drift.
    eng::Vec3 at = f.position();
    f.seconds(2);
    EXPECT_FALSE(Aviao2::pousar);
    EXPECT_NEAR(f.position().z, at.z, 0.05f) << "no thrust, lift, reverse or braking";
    EXPECT_TRUE(Aviao2::jogoIniciado);
}

// One step with W raises jogoIniciado; three steps without it show that Acelerar follows the key
// while the start flag latches.
TEST(ControlMerge, TheStartStaysRaisedAfterTheThrottleIsReleased) {
    FlightWorld f;
    ASSERT_TRUE(f.loadTestScene("plano"));
    f.keyDown(Key::W);
    f.step();
    f.keyUp(Key::W);
    f.steps(3);
    EXPECT_FALSE(Aviao2::Acelerar);
    EXPECT_TRUE(Aviao2::jogoIniciado);
}

// Adds a Cheats component to the flight scene and starts from a total of 50 coins, which the
// expected sums below build on. Each test gets its own fixture, hence its own world and store.
struct CheatsTest : ::testing::Test {
    CheatsTest() {
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(f.loadTestScene("plano"));
        f.world.createObject("Cheats").add<Cheats>();
        // Must come after f is constructed, because that resets the shared state; f is a member,
        // so it is ready before this body runs.
        pontuacao_static::moedasTotal = 50;
    }
    // Puts down fingers with ids 1 to n, spaced 40 apart. The cheats go by how many fingers are
    // down.
    void fingers(int n) {
        for (int i = 0; i < n; ++i) f.world.input().fingerDown(i + 1, {100.f + 40 * i, 300});
    }
    // Lifts ids 1 to n, matching fingers(); a smaller n leaves the higher ids down, so lift(1)
    // after fingers(4) leaves three.
    void lift(int n) {
        for (int i = 0; i < n; ++i) f.world.input().fingerUp(i + 1);
    }
    eng::Store& store() { return f.world.store(); }
    FlightWorld f;
};

TEST_F(CheatsTest, NineGivesCoinsOncePerStepOfTheFrameItWentDown) {
    f.keyDown(Key::Digit9);
    // At 0.02 s per step, 0.04 s holds two steps, each adding 1000: 50 + 2 x 1000 = 2050.
    f.world.frame(0.04);   // two steps see the press
    EXPECT_EQ(pontuacao_static::moedasTotal, 2050);
    EXPECT_EQ(store().getInt("Moedas"), 2050);
    f.steps(3);            // still held, no longer pressed
    EXPECT_EQ(pontuacao_static::moedasTotal, 2050);
    f.keyUp(Key::Digit9);
    f.step();
    f.keyDown(Key::Digit9);
    // The press belongs to this frame alone. No step runs in it, and by the next step the key is
    // merely held, so the press gives nothing and the total stays 2050.
    f.world.frame(0.001);  // a frame without a step
    f.step();
    EXPECT_EQ(pontuacao_static::moedasTotal, 2050);
    EXPECT_EQ(pontuacao_static::moedas, 0) << "the flight's coins are not touched";
}

TEST_F(CheatsTest, FourFingersGiveCoinsEveryStep) {
    fingers(4);
    f.steps(3);
    // Unlike the key, fingers pay in every step they stay down: 50 + 3 x 1000.
    EXPECT_EQ(pontuacao_static::moedasTotal, 3050);
    EXPECT_EQ(store().getInt("Moedas"), 3050);
    lift(1);
    f.step();   // a lifted finger still counts in the frame it ends
    // Read only after the step in which the lifted finger ended, so that step's payout does not
    // count against the three remaining fingers.
    const int after = pontuacao_static::moedasTotal;
    f.steps(2);
    EXPECT_EQ(pontuacao_static::moedasTotal, after) << "three fingers do nothing";
}

// For each cheat, a key press toggles once however long it is held, while the finger count toggles
// in every step.
TEST_F(CheatsTest, TogglesFromKeysAndFingers) {
    struct Case {
        Key key;
        int fingers;
        bool* flag;
    };
    const Case cases[] = {
        {Key::P, 6, &Cheats::pilotoAutomatico},
        {Key::F, 7, &Cheats::combustivelInfinito},
        {Key::M, 8, &Cheats::imortal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::keyName(c.key));
        *c.flag = false;
        f.keyDown(c.key);
        f.step();
        EXPECT_TRUE(*c.flag);
        f.step();
        EXPECT_TRUE(*c.flag) << "held is not pressed";
        f.keyUp(c.key);
        f.step();
        fingers(c.fingers);
        // An odd number of steps is needed to end on the other value: true, then false, true,
        // false. Two steps would look like no change.
        f.steps(3);
        EXPECT_FALSE(*c.flag) << "toggled in each of three steps";
        lift(c.fingers);
        // Lets the frame in which the fingers end go by, so they do not share a frame with the
        // next row's key press.
        f.step();
    }
    EXPECT_FALSE(Acelerar_Freiar_static::pilotoAutomatico) << "the cheat flags drive nothing";
}

TEST_F(CheatsTest, ZeroHeldOrFiveFingersWipeTheStore) {
    store().setInt("Moedas", 10);
    store().setInt("Level_02", 1);
    f.keyDown(Key::Digit0);
    f.step();
    EXPECT_TRUE(store().all().empty());
    // Written after the first wipe, so an empty store after the next step proves a second one.
    store().setText("Idioma", "pt");
    f.step();
    EXPECT_TRUE(store().all().empty()) << "every step while held";
    f.keyUp(Key::Digit0);
    f.step();
    // Refilled once the key is released, so only the five fingers can account for the last wipe.
    store().setInt("Moedas", 10);
    fingers(5);
    f.step();
    EXPECT_TRUE(store().all().empty());
}

}  // namespace

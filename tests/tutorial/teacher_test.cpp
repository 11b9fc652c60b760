// What the tutorial shows for each step in the real Tutorial scene: the message, the box,
// the blinking button and the route bar, with the steps set as the volumes set them.
#include <string>

#include "tutorial_game.h"

namespace {

const eng::Color kWhite{1, 1, 1, 1};
const eng::Color kRed{1, 0, 0, 1};
const eng::Color kRouteRed{1, 0, 0, 0.5f};

const char* const kWelcome = "Bem vindo ao tutorial!";
const char* const kTakeOff = "Aperte o bot\xc3\xa3o indicado\npara come\xc3\xa7" "ar a decolar.";
// The messages byte for byte ("potẽncia" with U+1EBD), step 0 once the welcome is over.
const char* const kMessages[6] = {
    kTakeOff,
    "Para manter o avi\xc3\xa3o nivelado\naperte e solte o bot\xc3\xa3o acelerar\nconforme necess\xc3\xa1rio",
    "Se precisar frear o avi\xc3\xa3o no ar\naperte esse bot\xc3\xa3o para descer r\xc3\xa1pido",
    "Aperte o bot\xc3\xa3o indicado para dar\nmais pot\xe1\xba\xbdncia ao motor.\nMas cuidado: ele consome mais "
    "combust\xc3\xadvel.",
    "A \xc3\xa1rea em vermelho, indica\no percurso at\xc3\xa9 ao aeroporto",
    "Aperte os bot\xc3\xb5" "es indicados\npara poder descer suave na pista.",
};

// A blink goes from white to its colour and back every 0.6 s, holding the colour for 0.2 s.
struct Blink {
    bool reached = false, white = false, onTheWay = true;
};

class Teacher : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.load("Tutorial"));
        game.findWidgets();
    }
    // Past the welcome, the aircraft resting in Etapa0.
    void settle() {
        game.seconds(3.5);
        ASSERT_EQ(currentStep(TutorialTrigger::etapa), 0);
    }
    // Watches one image over a whole cycle of steps.
    template <class Read> Blink watch(Read read, eng::Color to) {
        Blink b;
        for (int i = 0; i < 30; ++i) {
            game.step();
            eng::Color c = read();
            b.reached |= c == to;
            b.white |= c == kWhite;
            b.onTheWay &= c.r == 1 && c.g == c.b && c.g <= 1 && c.g >= to.g && c.a <= 1 && c.a >= to.a;
        }
        return b;
    }
    // Steps until the blink has just turned fully red.
    bool untilRed(eng::Color (TutorialGame::*read)() const) {
        for (int i = 0; i < 40; ++i) {
            game.step();
            if ((game.*read)() == kRed) return true;
        }
        return false;
    }
    TutorialGame game;
};

TEST_F(Teacher, TheWelcomeForThreeSecondsThenTheThrottleBlinks) {
    game.steps(148);   // 2.96 s of the tutorial's timer
    EXPECT_EQ(game.message(), kWelcome);
    EXPECT_TRUE(game.boxShown());
    EXPECT_EQ(game.throttle(), kWhite) << "nothing blinks during the welcome";
    game.steps(4);
    EXPECT_EQ(game.message(), kTakeOff);
    Blink b = watch([&] { return game.throttle(); }, kRed);
    EXPECT_TRUE(b.reached && b.white && b.onTheWay);
    EXPECT_EQ(game.brake(), kWhite);
    EXPECT_EQ(game.boost(), kWhite);
    EXPECT_TRUE(game.boxShown());
}

// The aircraft reaches Etapa0 late (its volume appears 3.5 s into the flight): the
// take-off message comes at once, without the welcome.
TEST_F(Teacher, EnteringEtapa0AfterThreeSecondsSkipsTheWelcome) {
    eng::Object& etapa0 = game.object("Etapa0");
    etapa0.setActive(false);
    game.seconds(3.5);
    ASSERT_EQ(currentStep(TutorialTrigger::etapa), -1);
    game.world->find("HUD/CaixaTutorial/MensagemTutorial")->get<eng::Text>()->text = "";
    etapa0.setActive(true);
    game.step();   // the entry is heard at the end of this step
    ASSERT_EQ(currentStep(TutorialTrigger::etapa), 0);
    EXPECT_EQ(game.message(), "");
    game.step();
    EXPECT_EQ(game.message(), kTakeOff);
}

TEST_F(Teacher, EveryStepSetsItsOwnMessageExactly) {
    settle();
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        TutorialTrigger::etapa = onlyStep(k);
        game.step();
        EXPECT_EQ(game.message(), kMessages[k]);
    }
}

// The button each step is about blinks; the others keep their own colour.
TEST_F(Teacher, EachStepBlinksItsOwnButtons) {
    struct Case {
        int step;
        bool throttle, brake, boost;
    };
    const Case cases[] = {
        {0, true, false, false}, {1, false, false, false}, {2, false, true, false},
        {3, false, false, true}, {4, false, false, false}, {5, true, true, false},
    };
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        TutorialTrigger::etapa = onlyStep(c.step);
        Blink t = watch([&] { return game.throttle(); }, kRed);
        Blink r = watch([&] { return game.brake(); }, kRed);
        Blink b = watch([&] { return game.boost(); }, kRed);
        EXPECT_EQ(t.reached, c.throttle);
        EXPECT_EQ(r.reached, c.brake);
        EXPECT_EQ(b.reached, c.boost);
        EXPECT_TRUE(t.white && r.white && b.white);
        EXPECT_TRUE(t.onTheWay && r.onTheWay && b.onTheWay);
    }
}

// Step 5 blinks the throttle although the step-0 rule gave it its own colour earlier in
// the same physics step: the later write wins, in every step of the red part.
TEST_F(Teacher, StepFiveBlinksTheThrottleInEveryRedStep) {
    settle();
    TutorialTrigger::etapa = onlyStep(5);
    ASSERT_TRUE(untilRed(&TutorialGame::brake));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(game.throttle(), game.brake()) << "step " << i << " of the red part";
        game.step();
    }
}

TEST_F(Teacher, EnteringEtapa3AfterEtapa2StopsTheBrakeAtTheNextStep) {
    settle();
    TutorialTrigger::etapa = onlyStep(2);
    ASSERT_TRUE(untilRed(&TutorialGame::brake));
    game.steps(3);   // well inside the 0.2 s of red
    ASSERT_EQ(game.brake(), kRed);
    TutorialTrigger::etapa = onlyStep(3);
    game.step();
    EXPECT_EQ(game.brake(), kWhite);
    EXPECT_EQ(game.boost(), kRed);
}

TEST_F(Teacher, Etapa4ShowsTheRouteBarAndTheNextStepHidesIt) {
    settle();
    ASSERT_EQ(game.routeHighlight(), nullptr) << "hidden while another step runs";
    TutorialTrigger::etapa = onlyStep(4);
    Blink bar = watch([&] { return game.routeColour(); }, kRouteRed);
    EXPECT_NE(game.routeHighlight(), nullptr);
    EXPECT_TRUE(bar.reached && bar.white && bar.onTheWay);
    EXPECT_TRUE(game.boxShown());
    TutorialTrigger::etapa = onlyStep(5);
    game.step();
    EXPECT_EQ(game.routeHighlight(), nullptr);
}

// With no step left every button has its own colour back and the route bar is hidden.
TEST_F(Teacher, LeavingTheStepsGivesEveryButtonItsColourBack) {
    settle();
    for (int k : {0, 2, 3, 4, 5}) {
        SCOPED_TRACE("from step " + std::to_string(k));
        TutorialTrigger::etapa = onlyStep(k);
        game.steps(12);
        TutorialTrigger::etapa = onlyStep(-1);
        game.step();
        EXPECT_EQ(game.throttle(), kWhite);
        EXPECT_EQ(game.brake(), kWhite);
        EXPECT_EQ(game.boost(), kWhite);
        EXPECT_EQ(game.routeHighlight(), nullptr);
    }
}

// The end of the flight: step 5 ends and the box goes; a step 0 to 4 goes on with its
// highlight, and the route step shows the box again.
TEST(TeacherAtTheEnd, StepFiveEndsAndTheBoxGoes) {
    struct Case {
        const char* name;
        bool crash;
        int step;
        int after;          // the step left
        bool box;           // shown after the end
        bool brakeBlinks;
    };
    const Case cases[] = {
        {"crash in step 5", true, 5, -1, false, false},
        {"victory in step 5", false, 5, -1, false, false},
        {"crash in step 2", true, 2, 2, false, true},
        {"victory in step 4", false, 4, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialGame fresh;
        ASSERT_TRUE(fresh.load("Tutorial"));
        fresh.findWidgets();
        fresh.seconds(3.5);
        TutorialTrigger::etapa = onlyStep(c.step);
        fresh.steps(12);
        (c.crash ? Colidiu::colidiu : Colidiu::vitoria) = true;
        fresh.step();
        EXPECT_EQ(TutorialTrigger::etapa, onlyStep(c.after));
        EXPECT_EQ(fresh.boxShown(), c.box);
        EXPECT_EQ(fresh.throttle(), kWhite);
        EXPECT_EQ(fresh.boost(), kWhite);
        bool brakeRed = false;
        for (int i = 0; i < 30; ++i) {
            fresh.step();
            brakeRed |= fresh.brake() == kRed;
            EXPECT_EQ(fresh.throttle(), kWhite);
            EXPECT_EQ(fresh.boxShown(), c.box);
        }
        EXPECT_EQ(brakeRed, c.brakeBlinks);
    }
}

}  // namespace

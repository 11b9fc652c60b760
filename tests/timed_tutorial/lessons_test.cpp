// The timed tutorial flown through its five lessons by fingers on the buttons, and the
// ways a player can get ahead of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "lessons_flight.h"

namespace {

// What the player reads, byte for byte.
const std::string kTakeOff = "1 - Pressione o botão indicado\npara acelerar e decolar";
const std::string kClimb = "2 - Não deixe que o avião suba demais.\nSolte o botão para desacelerar";
const std::string kBoost =
    "3 - Pressione o botão indicado\npara uma propulsão extra.\nMas Cuidado:\nisso dobra o consumo de combustivel.";
const std::string kBrake =
    "4 - Pressione o botão indicado para\ndesacelerar o avião rapidamente e fazer ele descer mais rapido\n"
    "Cuidado para não freiar de mais e cair.";
const std::string kRouteBar = "A área em vermelho, indica o percurso até ao aeroporto";
const std::string kLanding =
    "5 - Pressione os botões indicados conforme a\nnessecidade para iniciar uma descida mais suave\n"
    "Assim você pousa de uma forma adequada.";

// A pilot who does what each prompt asks, a little after it shows (in this scene the climb
// lesson starts near 14 s, boost near 20 s, brake near 25 s, the route bar near 48 s and
// landing near 56 s). The throttle is let go around the brake, or brake and throttle
// together would be the landing's action.
// The scene's first frame runs before the aircraft's first physics step (1/60 s is less
// than a step): the shared distance must already be the aircraft's, not a stale 0 (or the
// last flight's), or the landing lesson fires in that frame.
#define FROM_THE_DEPARTURE "0 set Aviao2.distanciaAeroportoChegada -20\n"

const char* const kObedientPilot =
    FROM_THE_DEPARTURE
    "0.5  press BotaoAcelerar\n"
    "15   release BotaoAcelerar       # the climb lesson: let go\n"
    "15.5 press BotaoAcelerar\n"
    "22   press BotaoPropulsaoExtra   # the boost lesson\n"
    "22.5 release BotaoPropulsaoExtra\n"
    "26   release BotaoAcelerar\n"
    "26.5 press BotaoReversor         # the brake lesson\n"
    "26.9 release BotaoReversor\n"
    "27   press BotaoAcelerar\n"
    "60   press BotaoReversor         # the landing lesson: throttle and brake together\n"
    "61   release BotaoReversor\n";
constexpr double kFlight = 64;

// First frame at or after `from` where `holds`; trace.size() when none.
size_t firstFrame(const std::vector<Shown>& t, const std::function<bool(const Shown&)>& holds, size_t from = 0) {
    for (size_t i = from; i < t.size(); ++i)
        if (holds(t[i])) return i;
    return t.size();
}
bool prompting(const Shown& s, const std::string& message) { return s.box && s.message == message; }

eng::Color blink(float gameTime) {
    return eng::lerp(eng::Color::white(), eng::Color::green(), eng::pingPong(gameTime * 50, 1.5f));
}

struct Lesson {
    const char* name;
    const std::string* message;
    size_t flag;                             // the etapa element its action sets
    eng::Color Shown::*button;               // the button that blinks, or null
};

const Lesson kLessons[] = {
    {"climb", &kClimb, 2, nullptr},
    {"boost", &kBoost, 3, &Shown::boost},
    {"brake", &kBrake, 4, &Shown::frear},
    {"landing", &kLanding, 5, &Shown::acelerar},
};

class ObedientFlight : public ::testing::Test {
protected:
    void SetUp() override {
        f.load(kObedientPilot);
        f.fly(kFlight);
    }
    LessonsFlight f;
};

TEST_F(ObedientFlight, EachLessonRunsInSlowMotionFromItsPromptToItsActionThenNormalSpeed) {
    const auto& t = f.trace;
    size_t previousEnd = 0;
    for (const Lesson& l : kLessons) {
        SCOPED_TRACE(l.name);
        const size_t start = firstFrame(t, [&](const Shown& s) { return prompting(s, *l.message); }, previousEnd);
        ASSERT_LT(start, t.size()) << "never prompted";
        EXPECT_GT(start, previousEnd) << "after the lesson before";
        EXPECT_FALSE(t[start].etapa[l.flag]);
        const size_t end = firstFrame(t, [&](const Shown& s) { return s.etapa[l.flag]; }, start);
        ASSERT_LT(end, t.size()) << "never done";
        EXPECT_GT(t[end].clock - t[start].clock, 0.3) << "the prompt stayed up until the pilot acted";
        for (size_t i = start; i < end; ++i) {
            ASSERT_EQ(t[i].timeScale, 0.1f) << "slow motion at " << t[i].clock << " s";
            ASSERT_TRUE(t[i].box) << t[i].clock;
            if (l.button) {
                ASSERT_EQ(t[i].*l.button, blink(t[i].gameTime)) << "blinking green at " << t[i].clock;
            }
        }
        EXPECT_EQ(t[end].timeScale, 1.f);
        EXPECT_FALSE(t[end].box);
        if (l.button) {
            EXPECT_EQ(t[end].*l.button, eng::Color::white());
        }
        // Normal speed until the next prompt.
        for (size_t i = end; i < t.size() && !t[i].box; ++i) ASSERT_EQ(t[i].timeScale, 1.f) << t[i].clock;
        previousEnd = end;
    }
    EXPECT_EQ(t.back().etapa, std::vector<bool>(6, true));
}

TEST_F(ObedientFlight, ButtonsBlinkThroughWhiteAndFullGreen) {
    const auto& t = f.trace;
    const size_t start = firstFrame(t, [](const Shown& s) { return prompting(s, kBoost); });
    const size_t end = firstFrame(t, [](const Shown& s) { return s.etapa[3]; }, start);
    ASSERT_LT(end, t.size());
    bool green = false, pale = false;
    for (size_t i = start; i < end; ++i) {
        green = green || t[i].boost == eng::Color::green();
        pale = pale || t[i].boost.r > 0.6f;
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(pale) << "a cycle lasts 0.06 s of game time, 0.6 s of the player's";
}

TEST_F(ObedientFlight, TakeOffOnlyHidesTheBoxAndTheClimbStartsInTheFirstFrameAboveTen) {
    const auto& t = f.trace;
    const size_t throttle = firstFrame(t, [](const Shown& s) { return s.throttle; });
    const size_t climb = firstFrame(t, [](const Shown& s) { return s.height > 10; });
    ASSERT_LT(climb, t.size());
    ASSERT_LT(throttle, climb);
    for (size_t i = throttle; i < climb; ++i) {
        ASSERT_FALSE(t[i].box) << t[i].clock;
        ASSERT_EQ(t[i].timeScale, 1.f);
        ASSERT_TRUE(t[i].etapa[1]);
        ASSERT_FALSE(t[i].etapa[2]);
    }
    EXPECT_TRUE(prompting(t[climb], kClimb));
    EXPECT_EQ(t[climb].timeScale, 0.1f);
    EXPECT_EQ(t[climb].timer, 0.f);
}

TEST_F(ObedientFlight, LettingGoOfTheThrottleEndsTheClimbInThatFrame) {
    const auto& t = f.trace;
    const size_t climb = firstFrame(t, [](const Shown& s) { return prompting(s, kClimb); });
    const size_t letGo = firstFrame(t, [](const Shown& s) { return !s.throttle; }, climb);
    ASSERT_LT(letGo, t.size());
    EXPECT_TRUE(t[letGo].etapa[2]);
    EXPECT_FALSE(t[letGo - 1].etapa[2]);
    EXPECT_FALSE(t[letGo].box);
    EXPECT_EQ(t[letGo].timeScale, 1.f);
}

TEST_F(ObedientFlight, BoostWaitsSixSecondsFromTheClimbAndBrakeThreeFromTheBoost) {
    const auto& t = f.trace;
    struct Pause {
        const char* name;
        size_t after;             // the flag that starts the pause
        const std::string* next;  // the prompt that ends it
        float seconds;
    };
    for (const Pause& p : {Pause{"boost", 2, &kBoost, 6}, Pause{"brake", 3, &kBrake, 3}}) {
        SCOPED_TRACE(p.name);
        const size_t from = firstFrame(t, [&](const Shown& s) { return s.etapa[p.after]; });
        const size_t prompt = firstFrame(t, [&](const Shown& s) { return prompting(s, *p.next); }, from);
        ASSERT_LT(prompt, t.size());
        // The timer counts the frames' time steps from the frame that ended the lesson before.
        EXPECT_EQ(t[from].timer, 0.f);
        EXPECT_GT(t[prompt].timer, p.seconds);
        EXPECT_LE(t[prompt - 1].timer, p.seconds);
        EXPECT_NEAR(t[prompt].gameTime - t[from].gameTime, p.seconds, 1.5f / 60);
    }
}

TEST_F(ObedientFlight, TheRouteBarShowsItsRedAreaInSlowMotionAndItsTimerKeepsFallingBackToZero) {
    const auto& t = f.trace;
    const auto inBand = [](const Shown& s) { return s.distance >= 190 && s.distance <= 200; };
    const size_t start = firstFrame(t, inBand);
    ASSERT_LT(start, t.size());
    EXPECT_EQ(t[start].timer, 0.f) << "it came in above 0.5, from the brake lesson";
    int resets = 0;
    size_t i = start;
    for (; i < t.size() && inBand(t[i]); ++i) {
        ASSERT_TRUE(prompting(t[i], kRouteBar)) << t[i].clock;
        ASSERT_EQ(t[i].timeScale, 0.1f);
        ASSERT_TRUE(t[i].routeAreaShown);
        ASSERT_EQ(t[i].routeArea, eng::lerp(eng::Color::clear(), eng::Color(1, 0, 0, 0.5f),
                                            eng::pingPong(t[i].gameTime * 50, 1.5f)));
        ASSERT_LE(t[i].timer, 0.5f);
        if (i > start && t[i].timer < t[i - 1].timer) ++resets;
    }
    EXPECT_GE(resets, 1) << "again each time it passes 0.5";
    ASSERT_LT(i, t.size());
    // Below 190 the landing lesson takes over, still in slow motion, the red area hidden.
    EXPECT_LT(t[i].distance, 190);
    EXPECT_TRUE(prompting(t[i], kLanding));
    EXPECT_EQ(t[i].timeScale, 0.1f);
    EXPECT_FALSE(t[i].routeAreaShown);
    EXPECT_EQ(t[i].routeArea, eng::Color::white());
    EXPECT_EQ(t[i].frear, blink(t[i].gameTime));
}

// A lesson the pilot gets ahead of: its flag rises in the frame of the action, its prompt
// never shows, and the game never slows down for it.
struct Early {
    const char* name;
    const char* timeline;
    size_t flag;
    const std::string* skipped[2];
    bool landed;   // throttle and brake together: the landing flag too
};

const Early kEarly[] = {
    {"BoostBeforeItsPrompt",
     FROM_THE_DEPARTURE "0.5 press BotaoAcelerar\n14 release BotaoAcelerar\n14.5 press BotaoAcelerar\n"
     "17 press BotaoPropulsaoExtra\n17.5 release BotaoPropulsaoExtra\n",
     3, {&kBoost, nullptr}, false},
    {"BoostOnTheTakeOffRun",
     FROM_THE_DEPARTURE "0.5 press BotaoAcelerar\n5 press BotaoPropulsaoExtra\n5.5 release BotaoPropulsaoExtra\n",
     3, {&kBoost, nullptr}, false},
    {"BrakeBeforeItsPrompt",
     FROM_THE_DEPARTURE "0.5 press BotaoAcelerar\n14 release BotaoAcelerar\n14.5 press BotaoAcelerar\n"
     "22 press BotaoPropulsaoExtra\n22.5 release BotaoPropulsaoExtra\n"
     "23.3 release BotaoAcelerar\n23.5 press BotaoReversor\n23.7 release BotaoReversor\n23.8 press BotaoAcelerar\n",
     4, {&kBrake, nullptr}, false},
    {"ThrottleAndBrakeTogetherSkipRouteAndLanding",
     FROM_THE_DEPARTURE "0.5 press BotaoAcelerar\n14 release BotaoAcelerar\n14.5 press BotaoAcelerar\n"
     "22 press BotaoPropulsaoExtra\n22.5 release BotaoPropulsaoExtra\n"
     "23 press BotaoReversor\n23.3 release BotaoReversor\n",
     5, {&kRouteBar, &kLanding}, true},
};

class EarlyAction : public ::testing::TestWithParam<Early> {};

TEST_P(EarlyAction, CompletesTheLessonAtOnce) {
    const Early& e = GetParam();
    LessonsFlight f;
    f.load(e.timeline);
    f.fly(kFlight);
    const auto& t = f.trace;
    const size_t done = firstFrame(t, [&](const Shown& s) { return s.etapa[e.flag]; });
    ASSERT_LT(done, t.size());
    EXPECT_TRUE(t[done].boosting || t[done].braking) << "the frame of the action";
    EXPECT_FALSE(t[done - 1].boosting || t[done - 1].braking);
    EXPECT_EQ(t[done].etapa[5], e.landed);
    EXPECT_EQ(t[done].timeScale, 1.f);
    for (size_t i = done; i < t.size(); ++i)
        for (const std::string* m : e.skipped)
            if (m) {
                ASSERT_NE(t[i].message, *m) << "shown at " << t[i].clock;
            }
    if (e.landed) {
        EXPECT_LT(t.back().distance, 190) << "flew past the route bar's band";
        for (size_t i = done; i < t.size(); ++i) {
            if (t[i].distance <= 200) {
                ASSERT_EQ(t[i].timeScale, 1.f) << "no slow motion near the airport, at " << t[i].clock;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lessons, EarlyAction, ::testing::ValuesIn(kEarly),
                         [](const auto& info) { return std::string(info.param.name); });

// The welcome text stands until 3 s of game time since the application started; a scene
// entered later shows the take-off prompt in its first frame.
const std::string kWelcome = "Bem vindo ao tutorial!";

struct Entry {
    const char* name;
    double idle;   // seconds the application ran before the scene loaded
    const std::string* message;
};

class TutorialEntry : public ::testing::TestWithParam<Entry> {};

TEST_P(TutorialEntry, TheTakeOffPromptDependsOnTheTimeSinceTheApplicationStarted) {
    const Entry& e = GetParam();
    LessonsFlight f;
    f.idle(e.idle);
    f.load(FROM_THE_DEPARTURE);
    f.fly(1.0 / 60);
    const Shown& first = f.trace.front();
    EXPECT_TRUE(first.box);
    EXPECT_TRUE(first.etapa[0]);
    EXPECT_EQ(first.message, *e.message);
}

INSTANTIATE_TEST_SUITE_P(Lessons, TutorialEntry,
                         ::testing::Values(Entry{"AtStart", 0, &kWelcome}, Entry{"AfterThreeSeconds", 3.5, &kTakeOff}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Fuel: the burn per physics step through the real flight step, and the fuel bar's length,
// colours and alarm on the scorekeeper's screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input.h"
#include "engine/math.h"
#include "score_world.h"

namespace {

constexpr eng::Color kBoostYellow{1, 0.92156863f, 0.015686275f, 1};

// The aircraft burns 0.05 a step (consumoCombustivel 5); boost doubles it. Nothing burns
// before the pilot first engages throttle or boost.
TEST(FuelBurn, EachPhysicsStepBurnsTheBaseAmountOrTwiceItWithBoost) {
    struct Case {
        const char* name;
        eng::Key key;
        float perStep;
    };
    const Case cases[] = {{"throttle", eng::Key::W, 0.05f}, {"boost", eng::Key::LeftShift, 0.10f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreWorld w("voo");
        w.steps(10);
        EXPECT_FLOAT_EQ(pontuacao_static::combustivel, 100) << "no burn before the flight starts";
        EXPECT_FLOAT_EQ(pontuacao_static::consumoInicial, 0.05f);

        w.world->input().keyDown(c.key);
        w.steps(50);
        EXPECT_TRUE(Aviao2_static::jogoIniciado);
        EXPECT_NEAR(pontuacao_static::combustivel, 100 - 50 * c.perStep, 1e-3);
        EXPECT_FLOAT_EQ(pontuacao_static::consumo, c.perStep);
    }
}

// The bar's colour and the alarm over a second of frames at a fixed fuel level.
struct BarCase {
    const char* name;
    float fuel;
    bool started;    // the flight has started (an empty tank then shows its notice)
    bool boost;
    enum Look { Green, GreenRedBlink, RedYellowFlash } look;
    bool alarmPlaying;
};

TEST(FuelBar, ColourAndAlarmFollowTheLevelAndTheBoost) {
    const BarCase cases[] = {
        {"full", 100, false, false, BarCase::Green, false},
        {"exactly 30", 30, false, false, BarCase::Green, false},
        {"29.9", 29.9f, false, false, BarCase::GreenRedBlink, true},
        {"empty tank", 0, true, false, BarCase::GreenRedBlink, false},
        {"boost on a low tank", 20, false, true, BarCase::RedYellowFlash, true},
        {"boost on a full tank", 100, false, true, BarCase::RedYellowFlash, false},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreWorld w("placar");
        pontuacao_static::combustivel = c.fuel;
        Aviao2_static::jogoIniciado = c.started;
        Aviao2_static::AceleracaoExtra = c.boost;

        float lowest = 1, highest = 0;   // of the blend factor seen
        for (int i = 0; i < 60; ++i) {
            w.frame();
            const eng::Color col = w.barColour();
            float t = 0;
            switch (c.look) {
                case BarCase::Green:
                    EXPECT_EQ(col, eng::Color::green());
                    break;
                case BarCase::GreenRedBlink:   // on the line from green to red
                    EXPECT_NEAR(col.r + col.g, 1, 1e-5);
                    EXPECT_EQ(col.b, 0);
                    t = col.r;
                    break;
                case BarCase::RedYellowFlash:   // on the line from red to the boost yellow
                    EXPECT_EQ(col.r, 1);
                    EXPECT_NEAR(col.b / kBoostYellow.b, col.g / kBoostYellow.g, 1e-4);
                    t = col.g / kBoostYellow.g;
                    break;
            }
            lowest = std::min(lowest, t);
            highest = std::max(highest, t);
            if (::testing::Test::HasFailure()) break;
        }
        if (c.look != BarCase::Green) {
            EXPECT_LT(lowest, 0.2f) << "the colour swings";
            EXPECT_GT(highest, 0.8f);
        }
        EXPECT_EQ(w.alarm().isPlaying(), c.alarmPlaying);
        EXPECT_FLOAT_EQ(w.object("HUD/Painel/Barra").transform().localScale().x, c.fuel / 100);
        EXPECT_EQ(w.object("HUD/Painel/Barra").transform().localScale().z, 0);
    }
}

// An empty tank in flight: the notice and the blinking message, whose alpha never reaches 1.
TEST(FuelBar, AnEmptyTankShowsTheNoticeAndBlinksTheMessage) {
    ScoreWorld w("placar");
    w.frame();   // the language's first frame fills the messages
    Aviao2_static::jogoIniciado = true;
    pontuacao_static::combustivel = 0;
    float highest = 0;
    for (int i = 0; i < 40; ++i) {
        w.step();
        EXPECT_TRUE(w.shown("HUD/Aviso"));
        EXPECT_EQ(w.label("HUD/Mensagem").text, "Sem Combustivel!");
        EXPECT_EQ(w.label("HUD/Mensagem").color.r, 1);
        highest = std::max(highest, w.label("HUD/Mensagem").color.a);
    }
    EXPECT_GT(highest, 0.9f);
    EXPECT_LT(highest, 1);
    EXPECT_FALSE(w.shown("HUD/Caixa")) << "the result box waits for the ground";

    Colidiu::pousou = true;
    Colidiu::semCombustivel = true;
    w.step();
    EXPECT_TRUE(w.shown("HUD/Caixa"));
    EXPECT_FALSE(w.storedHas("Moedas")) << "an empty tank is no outcome: nothing is saved";
}

}  // namespace

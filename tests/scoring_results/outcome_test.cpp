// Outcomes on the scorekeeper's screen: which message wins, what is shown, the flight
// timer, and what reaches the store file and when.
#include <gtest/gtest.h>

#include <cstdio>

#include "score_world.h"

namespace {

struct Flags {
    bool colidiu, naoPousou, vitoria;
};

TEST(Outcome, CrashThenMissedLandingThenSuccessAndEitherFailureCancelsSuccess) {
    struct Case {
        const char* name;
        Flags raised;
        const char* message;
        eng::Color colour;
        bool vitoriaAfter;
    };
    const Case cases[] = {
        {"crash and missed landing in one frame", {true, true, true}, "Você perdeu!!!", eng::Color::red(), false},
        {"crash", {true, false, false}, "Você perdeu!!!", eng::Color::red(), false},
        {"missed landing after the finish", {false, true, true}, "Você não pousou!!!", eng::Color::yellow(), false},
        {"success", {false, false, true}, "Parabéns, você conseguiu!!!", eng::Color::white(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreWorld w("placar");
        Aviao2_static::jogoIniciado = true;
        pontuacao_static::combustivel = 50;
        w.frames(2);
        EXPECT_TRUE(w.shown("HUD/Painel"));
        EXPECT_FALSE(w.shown("HUD/Caixa"));

        Colidiu::colidiu = c.raised.colidiu;
        Colidiu::naoPousou = c.raised.naoPousou;
        Colidiu::vitoria = c.raised.vitoria;
        w.frame();
        EXPECT_EQ(w.label("HUD/Mensagem").text, c.message);
        EXPECT_EQ(w.label("HUD/Mensagem").color, c.colour);
        EXPECT_EQ(Colidiu::vitoria, c.vitoriaAfter);
        EXPECT_FALSE(w.shown("HUD/Painel"));
        EXPECT_TRUE(w.shown("HUD/Caixa"));
        EXPECT_TRUE(w.shown("HUD/Botoes"));
        EXPECT_TRUE(w.storedHas("Moedas")) << "saved and committed at once";
    }
}

// While an outcome holds the result box stays shown: a sound started in it plays on.
TEST(Outcome, TheResultBoxStaysUpWhileTheOutcomeHolds) {
    ScoreWorld w("placar");
    Colidiu::colidiu = true;
    w.frame();
    eng::AudioSource& fanfare = *w.object("HUD/Caixa/Fanfarra").get<eng::AudioSource>();
    fanfare.play();
    w.frames(10);
    EXPECT_TRUE(fanfare.isPlaying());
    EXPECT_TRUE(w.shown("HUD/Caixa"));
}

// The timer counts from the start, holds while crashed and starts again from zero when the
// crash flag clears (a scenery volume left behind); a missed landing does not stop it.
TEST(Outcome, TheTimerHoldsAtACrashAndRestartsFromZeroWhenItClears) {
    ScoreWorld w("placar");
    pontuacao_static::combustivel = 100;
    w.frames(30);
    EXPECT_EQ(pontuacao_static::contagemTempo, 0) << "held until the flight starts";

    Aviao2_static::jogoIniciado = true;
    w.frames(60);
    const float atCrash = pontuacao_static::contagemTempo;
    EXPECT_NEAR(atCrash, 1, 0.02);

    Colidiu::colidiu = true;
    w.frames(30);
    EXPECT_EQ(pontuacao_static::contagemTempo, atCrash);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2fs", double(atCrash));
    EXPECT_EQ(w.label("HUD/Caixa/Tempo").text, shown) << "the result box keeps the time of the crash";
    EXPECT_EQ(w.label("HUD/Painel/Tempo").text, shown);

    Colidiu::colidiu = false;
    w.frame();
    EXPECT_LT(pontuacao_static::contagemTempo, 0.02f) << "counts again from zero";
    EXPECT_FALSE(w.shown("HUD/Caixa"));
    w.frames(30);
    EXPECT_NEAR(pontuacao_static::contagemTempo, 0.5, 0.02);

    Colidiu::naoPousou = true;
    const float atMiss = pontuacao_static::contagemTempo;
    w.frames(30);
    EXPECT_NEAR(pontuacao_static::contagemTempo, atMiss + 0.5f, 0.02) << "a missed landing keeps counting";
    EXPECT_EQ(w.label("HUD/Mensagem").text, "Você não pousou!!!");
}

// The HUD writes the timer and the coin count as printf's "%.2fs" and "%d" would, halfway
// cases and long numbers included. Held by a crash, the timer shows exactly what was set.
TEST(Outcome, TheTimerAndCoinLabelsReadAsPrintfWritesThem) {
    ScoreWorld w("placar");
    pontuacao_static::combustivel = 100;
    Colidiu::colidiu = true;
    struct Case {
        float seconds;
        int coins;
    };
    const Case cases[] = {{0, 0},          {0.125f, 1},      {0.375f, 9},      {2.675f, 10},
                          {99.995f, -3},   {0.005f, 123},    {59.999996f, 7},  {1234567.8f, 2147483647},
                          {1e20f, -2147483647 - 1}, {-0.004f, 42},  {-0.f, 5},        {-12.345f, 6},
                          {9.99e12f, 8},   {3.4e38f, 11},    {1e-40f, 12}};
    for (const Case& c : cases) {
        pontuacao_static::contagemTempo = c.seconds;
        pontuacao_static::moedas = c.coins;
        w.frame();
        char time[64], coins[16];
        std::snprintf(time, sizeof time, "%.2fs", double(c.seconds));
        std::snprintf(coins, sizeof coins, "%d", c.coins);
        SCOPED_TRACE(time);
        EXPECT_EQ(w.label("HUD/Caixa/Tempo").text, time);
        EXPECT_EQ(w.label("HUD/Painel/Tempo").text, time);
        EXPECT_EQ(w.label("HUD/Painel/Moedas").text, coins);
    }
}

// Medals reach the store only with an outcome; from then on each frame saves, and a frame
// with nothing new commits nothing. A later change (a doubled reward) is saved next frame.
TEST(Outcome, TotalsReachTheStoreFileOnlyAtAnOutcomeAndOnlyWhenTheyChange) {
    ScoreWorld w("placar", [](eng::Store& s) {
        s.setInt("Moedas", 40);
        s.setInt("Medalhas", 3);
    });
    EXPECT_EQ(pontuacao_static::moedasTotal, 40);
    EXPECT_EQ(pontuacao_static::medalhaTotal, 3);
    Aviao2_static::jogoIniciado = true;
    pontuacao_static::combustivel = 100;
    w.frames(5);
    pontuacao_static::medalha = 2;   // as medal pickups do
    pontuacao_static::moedas = 7;    // as rings do
    w.frames(30);
    EXPECT_EQ(w.world->store().getInt("Medalhas"), 3);
    EXPECT_EQ(w.storedInt("Medalhas"), 3);
    EXPECT_EQ(w.storedInt("Moedas"), 40);
    const int before = w.world->store().diskCommits();

    Colidiu::vitoria = true;
    w.frame();
    EXPECT_EQ(w.storedInt("Medalhas"), 5);
    EXPECT_EQ(w.storedInt("Moedas"), 47);
    const int atOutcome = w.world->store().diskCommits();
    EXPECT_EQ(atOutcome, before + 1);

    w.frames(60);
    EXPECT_EQ(w.world->store().diskCommits(), atOutcome) << "nothing changed, nothing committed";

    pontuacao_static::moedas *= 2;
    w.frame();
    EXPECT_EQ(w.storedInt("Moedas"), 54);
    EXPECT_EQ(w.world->store().diskCommits(), atOutcome + 1);
    EXPECT_EQ(w.label("HUD/Caixa/Moedas").text, "14");
}

}  // namespace

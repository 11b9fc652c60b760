/*
 * Shows the prompts for whichever lessons are flagged in the shared TutorialTrigger::etapa, which
 * it reads afresh on each step. A set flag runs its EtapaN method, which writes the text and tints
 * buttons or the route bar; a clear one puts the colour back or hides the bar. The only flag it
 * changes is 5, cleared on a collision or a victory. onCreate must run first, since the resting
 * colour is set there.
 */
#include "tutorial/TutorialAction.h"

#include "engine/registry.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "tutorial/TutorialTrigger.h"

FG_SCRIPT(TutorialAction) {
    c.field("timer", &TutorialAction::timer)
        .field("caixaTexto", &TutorialAction::caixaTexto)
        .field("distanciaFinal", &TutorialAction::distanciaFinal)
        .field("mensagemTutorial", &TutorialAction::mensagemTutorial)
        .field("acelerar", &TutorialAction::acelerar)
        .field("frear", &TutorialAction::frear)
        .field("boost", &TutorialAction::boost);
}

namespace {
constexpr float kWelcomeSeconds = 3;
constexpr eng::Color kRouteRed{1, 0, 0, 0.5f};
}  // namespace

void TutorialAction::onCreate() { corOriginal = eng::Color::white(); }

// A full swing is 3 units, so at 5 units a second the blink repeats every 0.6 s.
eng::Color TutorialAction::blink(eng::Color to) const {
    return eng::lerp(eng::Color::white(), to, eng::pingPong(world().time() * 5, 1.5f));
}

void TutorialAction::say(const char* message) { mensagemTutorial->text = message; }

// The order matters: a later write in the same step wins (step 5 blinks the throttle that
// the step-0 branch has just restored).
void TutorialAction::onStep() {
    auto& etapa = TutorialTrigger::etapa;
    // Worked out once per step, so buttons prompted together blink in phase.
    corVermelha = blink(eng::Color::red());

    if (Colidiu::colidiu || Colidiu::vitoria) {
        boost->color = corOriginal;
        frear->color = corOriginal;
        acelerar->color = corOriginal;
        // Keeps Etapa5 from running further down in this same step.
        etapa[5] = false;
        caixaTexto->setActive(false);
    }

    timer += world().deltaTime();

    // Flag 5 takes the throttle away from lesson 0, and likewise the brake from lesson 2 below.
    if (!etapa[0] || etapa[5])
        acelerar->color = corOriginal;
    else
        Etapa0();

    if (etapa[1]) Etapa1();

    if (!etapa[2] || etapa[5])
        frear->color = corOriginal;
    else
        Etapa2();

    if (etapa[3])
        Etapa3();
    else
        boost->color = corOriginal;

    if (etapa[4])
        Etapa4();
    else
        distanciaFinal->object().setActive(false);

    // The landing prompt also needs flag 0 cleared; with both set, the throttle stays in its
    // resting colour.
    if (etapa[5] && !etapa[0])
        Etapa5();
    else if (!etapa[5] && !etapa[0])
        acelerar->color = corOriginal;
}

// The timer is not restarted here, so the welcome covers only the first 3 s counted by onStep.
void TutorialAction::Etapa0() {
    if (timer < kWelcomeSeconds) {
        caixaTexto->setActive(true);
        say("Bem vindo ao tutorial!");
    } else {
        acelerar->color = corVermelha;
        say("Aperte o botão indicado\npara começar a decolar.");
    }
}

// Writes the text only and relies on the box being open already, as do Etapa2, Etapa3 and Etapa5.
void TutorialAction::Etapa1() {
    say("Para manter o avião nivelado\naperte e solte o botão acelerar\nconforme necessário");
}

void TutorialAction::Etapa2() {
    frear->color = corVermelha;
    say("Se precisar frear o avião no ar\naperte esse botão para descer rápido");
}

void TutorialAction::Etapa3() {
    boost->color = corVermelha;
    say("Aperte o botão indicado para dar\nmais potẽncia ao motor.\nMas cuidado: ele consome mais combustível.");
}

void TutorialAction::Etapa4() {
    distanciaFinal->object().setActive(true);
    distanciaFinal->color = blink(kRouteRed);
    caixaTexto->setActive(true);
    say("A área em vermelho, indica\no percurso até ao aeroporto");
}

void TutorialAction::Etapa5() {
    acelerar->color = corVermelha;
    frear->color = corVermelha;
    say("Aperte os botões indicados\npara poder descer suave na pista.");
}

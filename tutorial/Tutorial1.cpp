/*
 * Runs the tutorial as a chain of flags in etapa, checked from top to bottom on each frame against
 * the flight's shared values. A lesson opens the text box and slows the world; the matching
 * control sets its flag, closes the box and restores normal speed. The timer, reset when a lesson
 * ends, spaces the boost and brake prompts, while the climb waits for height and the landing for
 * distance. Several blocks can write the same label in one frame, so the last write is the one
 * shown.
 */
#include "tutorial/Tutorial1.h"

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "state/shared_state.h"

FG_SCRIPT(Tutorial1) {
    c.field("timer", &Tutorial1::timer)
        .field("caixaTexto", &Tutorial1::caixaTexto)
        .field("distanciaFinal", &Tutorial1::distanciaFinal)
        .field("mensagemTutorial", &Tutorial1::mensagemTutorial)
        .field("acelerar", &Tutorial1::acelerar)
        .field("frear", &Tutorial1::frear)
        .field("boost", &Tutorial1::boost)
        .field("etapa", &Tutorial1::etapa);
}

namespace {

constexpr float kSlowMotion = 0.1f;
constexpr float kHeightOfClimbLesson = 10;

const char* const kWelcome = "Bem vindo ao tutorial!";
const char* const kTakeOff = "1 - Pressione o botão indicado\npara acelerar e decolar";
const char* const kClimb = "2 - Não deixe que o avião suba demais.\nSolte o botão para desacelerar";
const char* const kBoost =
    "3 - Pressione o botão indicado\npara uma propulsão extra.\nMas Cuidado:\nisso dobra o consumo de combustivel.";
const char* const kBrake =
    "4 - Pressione o botão indicado para\ndesacelerar o avião rapidamente e fazer ele descer mais rapido\n"
    "Cuidado para não freiar de mais e cair.";
const char* const kRouteBar = "A área em vermelho, indica o percurso até ao aeroporto";
const char* const kLanding =
    "5 - Pressione os botões indicados conforme a\nnessecidade para iniciar uma descida mais suave\n"
    "Assim você pousa de uma forma adequada.";

// The lesson array is the scene's; a short one reads as lessons not yet done.
bool done(const std::vector<bool>& etapa, size_t i) { return i < etapa.size() && etapa[i]; }
// Grows a short array with false up to the index: marking 3 in an array of two gives four entries,
// with 2 still not done.
void mark(std::vector<bool>& etapa, size_t i) {
    if (etapa.size() <= i) etapa.resize(i + 1, false);
    etapa[i] = true;
}

}  // namespace

void Tutorial1::showBox(bool on) { caixaTexto->setActive(on); }

void Tutorial1::say(const char* message) { mensagemTutorial->text = message; }

void Tutorial1::blinkGreen(eng::Image& image) {
    // The blend weight swings between 0 and 1.5, so a full cycle is 3 units, or 3 / 50 = 0.06 s of
    // world time.
    image.color = eng::lerp(eng::Color::white(), eng::Color::green(), eng::pingPong(world().time() * 50, 1.5f));
}

void Tutorial1::onStart() {
    showBox(true);
    say(kWelcome);
    mark(etapa, 0);
}

void Tutorial1::onFrame() {
    eng::World& w = world();
    timer += w.deltaTime();

    // Rewritten on each frame from here on; the later lessons replace it only because their say()
    // calls come further down.
    if (w.time() > 3) say(kTakeOff);

    // Repeats while the throttle is held, until lesson 2 is done. It has to stay above the climb
    // block, which reopens the box in the same frame.
    if (Aviao2_static::Acelerar && !done(etapa, 2)) {
        showBox(false);
        mark(etapa, 1);
    }

    eng::RigidBody* aircraft = Aviao2_static::Aviao.get();
    const bool high = aircraft && aircraft->transform().position().y > kHeightOfClimbLesson;
    if (high && done(etapa, 1) && !done(etapa, 2)) {
        showBox(true);
        say(kClimb);
        w.setTimeScale(kSlowMotion);
        // Held at zero for as long as the climb lesson runs, so the 6 s before the boost prompt
        // count from the throttle's release.
        timer = 0;
        if (!Aviao2_static::Acelerar) {
            mark(etapa, 2);
            showBox(false);
            w.setTimeScale(1);
        }
    }

    if (done(etapa, 2) && timer > 6 && !done(etapa, 3)) {
        w.setTimeScale(kSlowMotion);
        blinkGreen(*boost);
        showBox(true);
        say(kBoost);
    }
    // Does not wait for the prompt: a boost used earlier completes the lesson, and the brake
    // prompt follows once the timer passes 3.
    if (Aviao2_static::AceleracaoExtra && !done(etapa, 3)) {
        mark(etapa, 3);
        showBox(false);
        w.setTimeScale(1);
        boost->color = eng::Color::white();
        timer = 0;
    }

    if (done(etapa, 3) && timer > 3 && !done(etapa, 4)) {
        w.setTimeScale(kSlowMotion);
        blinkGreen(*frear);
        showBox(true);
        say(kBrake);
    }
    if (Aviao2_static::AirBrake && !done(etapa, 4)) {
        mark(etapa, 4);
        showBox(false);
        w.setTimeScale(1);
        frear->color = eng::Color::white();
        timer = 0;
    }

    const float distance = Aviao2_static::distanciaAeroportoChegada;
    if (distance >= 190 && distance <= 200 && !done(etapa, 5)) {
        w.setTimeScale(kSlowMotion);
        distanciaFinal->object().setActive(true);
        distanciaFinal->color =
            eng::lerp(eng::Color::clear(), eng::Color(1, 0, 0, 0.5f), eng::pingPong(w.time() * 50, 1.5f));
        showBox(true);
        say(kRouteBar);
        if (timer > 0.5f) timer = 0;
    }
    // Sets only the label and the colours; the box and the slow motion carry over from the 190 to
    // 200 band above.
    if (distance < 190 && !done(etapa, 5)) {
        distanciaFinal->object().setActive(false);
        distanciaFinal->color = eng::Color::white();
        say(kLanding);
        blinkGreen(*frear);
        blinkGreen(*acelerar);
    }

    // Needs both controls in the same frame. Flag 5 then turns off both distance blocks above.
    if (Aviao2_static::Acelerar && Aviao2_static::AirBrake) {
        mark(etapa, 5);
        w.setTimeScale(1);
        showBox(false);
        frear->color = eng::Color::white();
        acelerar->color = eng::Color::white();
    }
}

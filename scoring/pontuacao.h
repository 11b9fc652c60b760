// The flight's scorekeeper: counts the flight time, burns fuel every physics step, drives
// the fuel bar and its alarm, and once an outcome flag rises shows the outcome message and
// saves the coin and medal totals every frame.
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class pontuacao : public eng::Component, public pontuacao_static {
public:
    eng::Ref<eng::Object> menuModoJogo;       // in-flight panel
    eng::Ref<eng::Object> combustivelTexto;   // out-of-fuel notice
    eng::Ref<eng::Object> caixaTexto;         // result box
    eng::Ref<eng::Object> botoes;             // end-of-flight buttons
    eng::Ref<eng::RectTransform> indicadorCombustivel;   // fuel bar: x scale is the fuel fraction
    eng::Ref<eng::Image> indicadorCombustivelColor;
    eng::Ref<eng::AudioSource> alarmeCombustivel;        // looping from scene start
    float numeroteste = 0;                    // never read
    eng::Ref<eng::Text> tempo;
    eng::Ref<eng::Text> contagemmoedas;
    eng::Ref<eng::Text> tempo2;
    eng::Ref<eng::Text> contagemmoedas2;
    eng::Ref<eng::Text> mensagem;             // out-of-fuel blink and outcome messages

    void onCreate() override;
    void onStep() override;
    void onFrame() override;

    // Stores the coin and medal totals and commits the store.
    void Save();

    // The message the message line was last given: what a headless run reports.
    enum class Shown { None, OutOfFuel, Crash, NotLanded, Success };
    Shown shown() const { return shown_; }

private:
    void fuelBar(float now);
    void outcome();

    float startTime = 0;   // game clock reading the flight time counts from
    float valor = 0;       // blink phase, the alpha of the out-of-fuel text
    Shown shown_ = Shown::None;
};

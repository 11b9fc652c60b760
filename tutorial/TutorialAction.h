// The tutorial's teacher: every physics step it shows the current step's message in the
// text box, makes the button that step is about blink red, and gives the buttons back
// their own colour when the step is over or the flight has ended.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

class TutorialAction : public eng::Component {
public:
    float timer = 0;                         // seconds since the scene started, in steps
    eng::Ref<eng::Object> caixaTexto;        // the text box
    eng::Ref<eng::Image> distanciaFinal;     // the highlight of the route bar
    eng::Ref<eng::Text> mensagemTutorial;    // the label inside the text box
    eng::Ref<eng::Image> acelerar;           // the throttle button's image
    eng::Ref<eng::Image> frear;              // the brake button's image
    eng::Ref<eng::Image> boost;              // the boost button's image

    void onCreate() override;
    void onStep() override;

private:
    eng::Color corVermelha;   // the blink, recomputed every step
    eng::Color corOriginal;   // the buttons' own colour

    void Etapa0();
    void Etapa1();
    void Etapa2();
    void Etapa3();
    void Etapa4();
    void Etapa5();

    // White to `to` and back, 0.6 s a cycle, holding `to` for the middle third.
    eng::Color blink(eng::Color to) const;
    void say(const char* message);
};

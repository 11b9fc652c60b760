// The timed tutorial: five lessons in a fixed order, each prompted in the text box with
// its button blinking green while the game runs in slow motion, and ended by the action
// it asks for. It watches only the flight's shared values, no trigger volumes.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

class Tutorial1 : public eng::Component {
public:
    float timer = 0;                       // seconds since the last lesson reset it
    eng::Ref<eng::Object> caixaTexto;      // the text box
    eng::Ref<eng::Image> distanciaFinal;   // the route-progress bar's image
    eng::Ref<eng::Text> mensagemTutorial;  // the label inside the box
    eng::Ref<eng::Image> acelerar;
    eng::Ref<eng::Image> frear;
    eng::Ref<eng::Image> boost;
    // 0 started, 1 throttle used, 2 climb, 3 boost, 4 brake, 5 landing; the scene gives six.
    std::vector<bool> etapa;

    void onStart() override;
    void onFrame() override;

private:
    void showBox(bool on);
    void say(const char* message);
    void blinkGreen(eng::Image& image);
};

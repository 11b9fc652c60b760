// Keeps the scrolling scenario list centred on the chosen scenario's button: while no
// finger is on the screen, each physics step closes a tenth of the horizontal gap.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class SnapSlider : public eng::Component, public SnapSlider_static {
public:
    eng::Ref<eng::RectTransform> rect;   // the list's scrolling content
    eng::Ref<eng::Scrollbar> scroll;     // not used
    eng::Ref<eng::Object> botaoAtual;    // the chosen scenario's button, found every step
    float posicao = 0;                   // content x that centres botaoAtual
    std::vector<int> indice;             // slot table, 320 apart; nothing reads it
    int valorIndice = 0;                 // value of the next slot
    eng::Vec2 startPos{0, 0};            // not used
    eng::Vec2 endPos{0, 0};              // not used

    void onStep() override;
};

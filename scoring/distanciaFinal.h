// The distance bar: how far the destination airport still is, frozen after a crash.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

class distanciaFinal : public eng::Component {
public:
    eng::Ref<eng::Slider> sliderDistancia;

    void onFrame() override;
};

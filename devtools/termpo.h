// A countdown that takes one fixed physics step off every frame, whatever the frame lasted.
#pragma once

#include "engine/component.h"

class termpo : public eng::Component {
public:
    float tempo = 0;

    void onFrame() override;
};

// The main menu's display stand: turns slowly, and the aircraft shown on it turns with it.
// The shop replaces the shown aircraft at each selection, so it is found by name every frame.
#pragma once

#include "engine/component.h"

class Vitrine : public eng::Component {
public:
    float velocidade = 20;   // degrees per second about the vertical, game time

    void onFrame() override;
};

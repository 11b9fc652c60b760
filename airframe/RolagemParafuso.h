// The spin manoeuvre's look: while it is held in the air the visible airframe rolls about the
// fuselage, and when it is let go the roll runs on to the next whole turn. Only parts without
// a collider, wheel or body below them turn (not the gear), so the flight, its contacts and
// its sensors never notice.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

class RolagemParafuso : public eng::Component {
public:
    eng::Ref<eng::Transform> corpo;   // the intact airframe; its forward axis is the roll axis
    float grausPorSegundo = 360;      // roll rate while the manoeuvre is held

    void onStart() override;
    void onFrame() override;

    float angulo() const { return angulo_; }   // degrees of the current turn, 0 at rest

private:
    void turnParts(float degrees);
    std::vector<eng::Transform*> partes_;   // children of corpo with no collider below them
    float angulo_ = 0;
};

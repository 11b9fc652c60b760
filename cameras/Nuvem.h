// A cloud layer: a fixed height relative to the altitude ceiling, pacing the aircraft
// along the course.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

class Nuvem : public eng::Component {
public:
    float posicaoY = 0;                        // height above the ceiling marker
    float posicaoZ = 0;                        // along z from the aircraft
    eng::Ref<eng::Transform> limiteAltitude;   // "limitadorAltitude", found at start
    eng::Ref<eng::Transform> relativePosAviao; // "Avião", found at start

    void onStart() override;
    void onFrame() override;

private:
    eng::KeptInverse parentInverse_;
};

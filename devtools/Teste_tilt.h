// Holds an object at a set pitch, with this object's own yaw and roll.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class Teste : public eng::Component {
public:
    eng::Ref<eng::Object> objeto;   // what is tilted
    float giro = 0;                 // its pitch, degrees

    void onFrame() override;
};

// A camera that slides sideways to keep level with the helicopter. Scenery layers take
// the first active one of a scene as the camera they follow.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class Camera : public eng::Component {
public:
    eng::Ref<eng::Object> alvo;   // "Helicoptero", found at start
    float posX = 0;               // X offset from what is followed

    void onStart() override;
    void onStep() override;
};

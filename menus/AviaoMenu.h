// The aircraft model shown in the main menu: publishes its rigid body and moves the body's
// centre of mass to the authored point, so the model rests on its stand as designed.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "state/shared_state.h"

class AviaoMenu : public eng::Component, public AviaoMenu_static {
public:
    eng::Ref<eng::Transform> Center_Mass;   // local position = centre of mass

    void onStart() override;
};

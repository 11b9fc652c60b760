// A step volume of the tutorial: the aircraft flying into "Etapa0" ... "Etapa5" makes that
// step the current one. The steps are class-wide, so they outlive a reload of the scene.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class TutorialTrigger : public eng::Component, public TutorialTrigger_static {
public:
    eng::Ref<eng::Object> colisor;   // the volume itself, noted at each entry

    void onTriggerEnter(eng::Collider& other) override;
};

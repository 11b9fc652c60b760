// A downward probe that puts a copy of an object on the airport ground beneath it, once
// per frame while there is airport ground below.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class raycast : public eng::Component, public raycast_static {
public:
    eng::Ref<eng::Object> Aviao;   // what is copied onto the ground

    void onFrame() override;
};

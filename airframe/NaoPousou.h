// Past the destination: more than 30 units beyond it along the course is a failed landing.
// Works only while a camera sees its object.
#pragma once

#include "engine/component.h"
#include "state/shared_state.h"

class NaoPousou : public eng::Component {
public:
    void onFrame() override;
    void onVisible() override;
    void onInvisible() override;
};

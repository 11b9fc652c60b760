// Follows a swipe of the first finger: where it began, how far it has moved, and whether
// it has lifted (the direction is then chosen).
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/transform.h"

class testeTouch : public eng::Component {
public:
    eng::Vec2 startPos;
    eng::Vec2 direction;
    bool directionChosen = false;
    eng::Ref<eng::Transform> objeto;   // not used

    void onFrame() override;
};

// Five boxes whose height jitters: every step each takes a tenth of the turn towards a
// fresh random height.
#pragma once

#include <random>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class teste : public eng::Component {
public:
    eng::Ref<eng::Object> box1;
    eng::Ref<eng::Object> box2;
    eng::Ref<eng::Object> box3;
    eng::Ref<eng::Object> box4;
    eng::Ref<eng::Object> box5;

    void onStep() override;

private:
    float random01();   // in [0, 1], both ends included
    std::minstd_rand random_{std::random_device{}()};
};

// The menu's camera tour: flies along a loop of waypoints while looking at one focus.
// The index moves on when the camera's trigger volume meets a "waypoint"-tagged collider.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace eng {
class Collider;
class Transform;
}  // namespace eng

class CameraMenu : public eng::Component {
public:
    std::vector<eng::Ref<eng::Transform>> Waypoint;   // the points of the tour, in order
    eng::Ref<eng::Transform> foco;                    // what the camera keeps looking at
    int i = 0;                                        // the waypoint being approached
    int velocidade = 0;                               // units per second

    void onStep() override;
    void onTriggerEnter(eng::Collider& other) override;
};

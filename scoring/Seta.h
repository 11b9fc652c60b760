// The direction arrow: floats a fixed distance ahead of the aircraft along the course and
// turns smoothly towards the next waypoint of the route, counting waypoints off by z.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/world.h"

class Seta : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> waypoint;   // the route in flying order, refilled by name
    eng::Ref<eng::Object> aviao;                   // the aircraft; found by name when missing
    int nextWaypoint = 0;                          // the waypoint the arrow points at
    float distancia = 0;                           // how far ahead of the aircraft, along z

    void onFrame() override;

private:
    std::vector<std::string> names_;   // "Waypoint_00", ...: made once for the route's length
    std::vector<eng::World::KeptFind> found_;   // the last answer for each name
};

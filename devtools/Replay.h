// A recorder that was never written: its fields exist, it does nothing.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

class Replay : public eng::Component {
public:
    bool replay = false;
    eng::Ref<eng::Object> gravarGameobject;
    std::vector<eng::Vec3> position;
};

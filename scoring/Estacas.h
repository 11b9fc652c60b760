// A pair of scoring posts: the aircraft's hull passing between them scores by the posts'
// name, "5pnt", "10pnt" or "20pnt", on every pass. Any other name scores nothing.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class Estacas : public eng::Component {
public:
    eng::Ref<eng::Object> colisor;   // its own object, set at every entry

    void onTriggerEnter(eng::Collider& other) override;
    void onVisible() override { setEnabled(true); }
    void onInvisible() override { setEnabled(false); }
};

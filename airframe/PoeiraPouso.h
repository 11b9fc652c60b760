// Dust kicked up at touchdown: when a wheel that was off the ground for a moment touches
// it again while the aircraft is still fast, a few puffs rise where it touched. Rolling
// (wheels on the ground all along) and slow bumps raise none.
#pragma once

#include <vector>

#include "airframe/puff_pool.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace eng {
class WheelCollider;
}

class PoeiraPouso : public eng::Component {
public:
    eng::Ref<eng::Transform> poeira;   // the puffs, each a renderer child of this object
    float velocidadeMinima = 8;        // units/s of the aircraft below which a touch is quiet
    float tempoNoAr = 0.3f;            // seconds off the ground before a touch counts
    int puffsPorRoda = 4;

    void onStart() override;
    void onFrame() override;

    int puffsVivos() const { return pool_.alive(); }
    int toques() const { return toques_; }   // touchdowns that raised dust

private:
    struct Wheel {
        eng::WheelCollider* collider = nullptr;
        float airborne = 0;   // seconds since it last touched the ground
    };
    std::vector<Wheel> wheels_;   // every wheel of the aircraft this object belongs to
    PuffPool pool_;
    int toques_ = 0;
};

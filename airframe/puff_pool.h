// A fixed set of translucent puffs (smoke, fire, dust): each one is an object with a mesh
// renderer, gathered once from the children of a container and reused in turn, so an
// effect allocates nothing while it plays. A puff lives in world space: it rises, grows
// and fades from its start colour to its end colour, then hides until reused.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/transform.h"

namespace eng {
class MeshRenderer;
}

class PuffPool {
public:
    struct Look {
        eng::Color start, end;   // colour at birth and at the end of its life (alpha included)
        float size = 1;          // scale at birth
        float growth = 1;        // scale gained per second
        float life = 2;          // seconds
    };

    // Every renderer under `container` (its children) becomes a puff, hidden.
    // Call update() every frame from then on.
    void gather(eng::Transform* container);
    // Starts the oldest puff (or a free one) at `at`, moving with `velocity`.
    void spawn(eng::Vec3 at, eng::Vec3 velocity, const Look& look);
    // Ages, moves and fades every live puff; hides the ones whose life is over.
    void update(float dt);
    int alive() const;
    int size() const { return int(puffs_.size()); }
    // A repeatable spread in -1..1, so two runs of an effect look alike.
    float jitter();

private:
    struct Puff {
        eng::Transform* transform = nullptr;
        eng::MeshRenderer* renderer = nullptr;
        eng::Vec3 position, velocity;
        Look look;
        float age = 0;
        bool live = false;
    };
    void show(Puff& p) const;
    std::vector<Puff> puffs_;
    int next_ = 0;
    bool settled_ = false;   // the unused puffs switched off
    unsigned seed_ = 12345u;
};

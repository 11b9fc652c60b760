// The aircraft's shadow: a dark translucent shape laid each frame on whatever ground lies
// straight below, turned with the heading, fainter and softer the higher the aircraft flies,
// hidden when no ground is in reach or after a crash. It has no collider, so no sensor ray
// ever meets it, and it is not part of the airframe that the spin rolls.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace eng {
class MeshRenderer;
}

class SombraAviao : public eng::Component {
public:
    eng::Ref<eng::Transform> sombra;   // the shape (a flat renderer, no collider)
    eng::Vec3 tamanho{8, 1, 6};        // its extents on the ground, close under the aircraft
    int camadas = 3;                   // layers of the ground it falls on (ground, buildings)
    float alturaRepouso = 1.85f;       // height of this object over the ground at rest
    float alcance = 60;                // beyond this height no shadow shows
    float opacidade = 0.5f;            // alpha close to the ground

    void onStart() override;
    void onFrame() override;

    // Height over the ground of the last frame placed, -1 when none was found (a world
    // that draws nothing leaves a shape nothing else sees where it is).
    float altura() const { return altura_; }

private:
    eng::MeshRenderer* renderer_ = nullptr;
    float altura_ = -1;
};

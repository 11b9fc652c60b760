// Scenery at a fixed depth from the camera that slides sideways a little every step.
#pragma once

#include "cameras/Camera.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

class Cenario2D : public eng::Component {
public:
    eng::Ref<Camera> cameraPrincipal;   // the first active Camera, found at start
    // x: slide along X per step; y: unused; z: depth from the camera, hundredths of a unit.
    eng::Vec3 posição;

    void onStart() override;
    void onStep() override;
};

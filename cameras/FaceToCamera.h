// A flat object that turns about its vertical axis to face the camera (a cylindrical
// billboard): its own pitch and roll are kept.
#pragma once

#include "cameras/Camera.h"
#include "engine/component.h"
#include "engine/ref.h"

class FaceToCamera : public eng::Component {
public:
    eng::Ref<Camera> cameraAligner;   // the first active Camera, found at start

    void onStart() override;
    void onFrame() override;
};

// A background layer that trails the camera at half its speed along the course and
// follows its height fully.
#pragma once

#include "cameras/Camera.h"
#include "engine/component.h"
#include "engine/ref.h"

class Cenario : public eng::Component {
public:
    float x = 0;                 // unused
    float y = 0;                 // height offset, halved
    float z = 0;                 // added to the camera's Z before halving
    eng::Ref<Camera> cameraTarget;   // the first active Camera, found at start

    void onStart() override;
    void onFrame() override;
};

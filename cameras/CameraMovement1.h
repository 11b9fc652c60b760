// A camera with two framings: a fixed offset and angle from one object, or the pose of
// another while Tab is held. Chosen afresh every step.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/transform.h"

class CameraMovement1 : public eng::Component {
public:
    std::string ___________;              // editor separator, never read
    eng::Ref<eng::Object> target1;        // framed by the first view
    float Distancia = 0;                  // behind target1 along z, tenths of a unit
    float Altura = 0;                     // above target1, tenths of a unit
    float DistanciaX = 0;                 // X offset from target1, units
    float RotacaoX = 0;                   // the first view's fixed angles
    float RotacaoY = 0;
    float RotacaoZ = 0;
    std::string __________;               // editor separator, never read
    eng::Ref<eng::Object> target2;        // whose pose the second view takes
    eng::Ref<eng::Transform> From;        // unused
    eng::Ref<eng::Transform> To;          // unused

    void onStep() override;

    void Camera_01();
    void Camera_02();
};

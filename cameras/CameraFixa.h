// A camera that stays where it was placed and only turns to keep the aircraft in view.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class CameraFixa : public eng::Component {
public:
    std::string ___________;              // editor separator, never read
    eng::Ref<eng::Object> target;         // the aircraft, found once at start
    eng::Ref<eng::Object> aeroportoFinal; // the destination airport, found at start
    float Distancia_x = 0;                // kept for the scenes; the camera never moves
    float Distancia_y = 0;
    float Distancia_z = 0;
    float rotacaoX = 0;                   // degrees added to the look-at pitch, yaw, roll
    float rotacaoY = 0;
    float rotacaoZ = 0;
    float suavidade = 0.1f;               // rotation smoothing factor per step
    std::string __________;               // editor separator, never read

    void onStart() override;
    void onStep() override;
};

// The chase camera: films the flight from the side, and switches to the wreck, an aerial
// view after a victory, or the destination airport after a failed landing.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/world.h"

class CameraMovement : public eng::Component {
public:
    std::string ___________;              // editor separator, never read
    eng::Ref<eng::Object> target;         // what is followed, chosen every step
    eng::Ref<eng::Object> aeroportoFinal; // the destination airport
    float Distancia_x = 0;                // base world X of the camera
    float limiteDistancia = 0;            // X at which sideways motion stops
    float Distancia_y = 0;                // height above the followed point
    float Distancia_z = 0;                // offset along z from the followed point
    float rotacaoX = 0;
    float rotacaoY = 0;
    float rotacaoZ = 0;
    float suavidade = 0.1f;
    std::string __________;               // editor separator, never read

    void onStart() override;
    void onStep() override;

    // The aerial view after a victory.
    void CameraAerea();
    // The view of the destination airport after a failed landing.
    void OlhandoParaAeroportoFinal();

private:
    eng::World::KeptFind targetFound_;   // the last search for the target
    void turnTowards(eng::Vec3 point, float factor);
};

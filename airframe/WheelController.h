// Keeps a wheel's visible model on the pose of its wheel collider and hands the collider
// a motor torque once the pilot drives the aircraft.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "state/shared_state.h"

class WheelController : public eng::Component {
private:
    eng::Ref<eng::WheelCollider> wheelCollider;   // on the same object, fetched when created
    eng::Ref<eng::Transform> wheelMesh;           // the visible wheel
    bool receiveMotorTorque = false;              // never read
    bool receiveSteer = false;                    // never read
    bool receiveBrake = false;                    // never read

public:
    float torque = 0.000001f;   // motor torque; nothing ever takes it back

    void onCreate() override;
    void onStep() override;

private:
    friend struct WheelControllerAccess;   // registration and tests
    void RotateMesh();
};

/*
 * On each physics step copies the wheel collider's pose to the visible wheel, then sets the motor
 * torque if either shared pilot flag is up. The collider is fetched at creation, and without one
 * the step does nothing.
 */
#include "airframe/WheelController.h"

#include "engine/object.h"
#include "engine/registry.h"

// Names the private members for the registration below, which is not itself a friend of the class.
struct WheelControllerAccess {
    using W = WheelController;
    static constexpr auto wheelMesh = &W::wheelMesh;
    static constexpr auto receiveMotorTorque = &W::receiveMotorTorque;
    static constexpr auto receiveSteer = &W::receiveSteer;
    static constexpr auto receiveBrake = &W::receiveBrake;
};

FG_SCRIPT(WheelController) {
    using A = WheelControllerAccess;
    c.field("wheelMesh", A::wheelMesh)
        .field("receiveMotorTorque", A::receiveMotorTorque)
        .field("receiveSteer", A::receiveSteer)
        .field("receiveBrake", A::receiveBrake)
        .field("torque", &WheelController::torque);
}

void WheelController::onCreate() { wheelCollider.reset(object().get<eng::WheelCollider>()); }

// Needs the wheel collider to be there: onStep checks it before calling, and only the mesh is
// tested here.
void WheelController::RotateMesh() {
    if (!wheelMesh) return;
    eng::Vec3 position;
    eng::Quat rotation;
    wheelCollider->getWorldPose(position, rotation);
    wheelMesh->setPositionAndRotation(position, rotation);
}

void WheelController::onStep() {
    if (!wheelCollider) return;   // not on a wheel: nothing to drive
    RotateMesh();
    if (Aviao2_static::Acelerar || Aviao2_static::AirBrake) wheelCollider->setMotorTorque(torque);
}

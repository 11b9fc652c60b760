// Turns its object by dragging a finger across the screen, like a joystick: while the
// finger moves the goal lies endPos / 100 degrees beyond the current heading. Touch or
// not, it also spins at a constant rate about the world vertical axis.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

class TocarMoverCamera : public eng::Component {
public:
    eng::Vec2 startPos;     // where the current touch began, pixels
    eng::Vec2 endPos;       // current touch position - startPos
    int rotatacionar = 0;   // constant spin, degrees per second
    int velocidade = 0;     // turning rate of the drag, per second
    eng::Vec2 angulo;       // goal of the drag: x pitch, y yaw, degrees

    void onFrame() override;

private:
    eng::Quat rotacao;      // goal rotation of the drag
};

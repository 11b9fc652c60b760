/*
 * Turns the phases of touch 0 into a start point, an offset from it and a finished flag, which
 * keep their values between touches.
 */
#include "devtools/testeTouch.h"

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(testeTouch) {
    c.field("startPos", &testeTouch::startPos)
        .field("direction", &testeTouch::direction)
        .field("directionChosen", &testeTouch::directionChosen)
        .field("objeto", &testeTouch::objeto);
}

void testeTouch::onFrame() {
    const eng::Input& input = world().input();
    if (input.touchCount() == 0) return;
    const eng::Touch& first = input.touch(0);
    switch (first.phase) {
        case eng::TouchPhase::Began:
            // direction keeps the previous swipe's value until the first move.
            startPos = first.position;
            directionChosen = false;
            break;
        // Measured from the start, not from the last frame: start (100, 50), finger now at (130,
        // 50), gives (30, 0).
        case eng::TouchPhase::Moved: direction = first.position - startPos; break;
        case eng::TouchPhase::Ended: directionChosen = true; break;
        default: break;
    }
}
